#!/usr/bin/perl
# Says what became of the tests of the build folders the test command ran ctest in:
#   test-summary.pl BUILD_DIR...   how many tests ran, passed and were skipped (with the
#                                  reasons), and the cases the test programs skipped wherever
#                                  they ran; its last line is the total. Exits 1 when a test
#                                  did not run, since each reason for ctest to skip one is a
#                                  program that the test setup installs.
#   test-summary.pl --ran BUILD_DIR  only the names of the tests that ran there, one a line.
# Reads BUILD_DIR/test-results/: ctest.xml, which `ctest --output-junit` wrote, and the report
# of each test program run (gtest's XML).
use strict;
use warnings;

sub slurp {
    my ($path) = @_;
    open(my $in, '<', $path) or return undef;
    local $/;
    my $text = <$in>;
    close $in;
    return $text;
}

sub unescape {
    my ($s) = @_;
    $s =~ s/&#x([0-9A-Fa-f]+);/chr(hex $1)/ge;
    $s =~ s/&#([0-9]+);/chr($1)/ge;
    $s =~ s/&lt;/</g;
    $s =~ s/&gt;/>/g;
    $s =~ s/&quot;/"/g;
    $s =~ s/&apos;/'/g;
    $s =~ s/&amp;/&/g;
    return $s;
}

sub attribute {
    my ($attributes, $name) = @_;
    return $attributes =~ /\b\Q$name\E="([^"]*)"/ ? unescape($1) : '';
}

# Each test case of an XML report: [attributes, body].
sub test_cases {
    my ($xml) = @_;
    my @cases;
    while ($xml =~ m{<testcase\b([^>]*?)(?:/>|>(.*?)</testcase>)}gs) {
        push @cases, [$1, defined $2 ? $2 : ''];
    }
    return @cases;
}

# What ctest ran in one build folder: the tests by outcome, with each skipped one's reason.
sub ctest_outcomes {
    my ($dir) = @_;
    my $xml = slurp("$dir/test-results/ctest.xml");
    die "no test results in $dir/test-results/ctest.xml: did ctest run there?\n"
        unless defined $xml;
    my %outcome = (passed => [], failed => [], skipped => [], notrun => []);
    for my $case (test_cases($xml)) {
        my ($attributes, $body) = @$case;
        my $name = attribute($attributes, 'name');
        my $status = attribute($attributes, 'status');
        if ($status eq 'run') {
            push @{$outcome{passed}}, $name;
        } elsif ($status eq 'fail') {
            push @{$outcome{failed}}, $name;
        } else {
            my $output = $body =~ m{<system-out>(.*?)</system-out>}s ? unescape($1) : '';
            my ($said) = map { /^skipped: (.*)/ } split /\n/, $output;
            my $reason = $said
                // ($body =~ /<skipped message="([^"]*)"/ ? unescape($1) : $status);
            my $kind = $body =~ /<skipped\b/ ? 'skipped' : 'notrun';
            push @{$outcome{$kind}}, "$name ($reason)";
        }
    }
    return %outcome;
}

# The cases of the test programs' reports: how many ran, and those skipped in every run that
# met them (a case skipped on one platform runs again on an X server), with the reason.
sub case_outcomes {
    my ($dir) = @_;
    my (%ran, %skipped);
    for my $report (glob "$dir/test-results/*.xml") {
        next if $report =~ m{/ctest\.xml$};
        my $xml = slurp($report) // next;
        for my $case (test_cases($xml)) {
            my ($attributes, $body) = @$case;
            next if attribute($attributes, 'status') ne 'run';
            my $name = attribute($attributes, 'classname') . '.' . attribute($attributes, 'name');
            if (attribute($attributes, 'result') eq 'skipped') {
                my $message = $body =~ /<skipped message="([^"]*)"/ ? unescape($1) : '';
                $message =~ s/\A[^\n]*:\d+\n//;
                $message =~ s/\s+\z//;
                $skipped{$name} //= $message eq '' ? 'no reason given' : $message;
            } else {
                $ran{$name} = 1;
            }
        }
    }
    delete @skipped{keys %ran};
    return (scalar(keys %ran), \%skipped);
}

if (@ARGV == 2 && $ARGV[0] eq '--ran') {
    my %outcome = ctest_outcomes($ARGV[1]);
    print "$_\n" for @{$outcome{passed}}, @{$outcome{failed}};
    exit 0;
}
die "usage: test-summary.pl BUILD_DIR... | --ran BUILD_DIR\n" unless @ARGV;

my ($passed, $failed, $skipped, $notrun) = (0, 0, 0, 0);
for my $dir (@ARGV) {
    my %outcome = ctest_outcomes($dir);
    my $ran = @{$outcome{passed}} + @{$outcome{failed}};
    printf "%s: %d tests ran (%d passed, %d failed), %d skipped%s\n", $dir, $ran,
        scalar(@{$outcome{passed}}), scalar(@{$outcome{failed}}),
        scalar(@{$outcome{skipped}}),
        @{$outcome{notrun}} ? sprintf(', %d not run', scalar(@{$outcome{notrun}})) : '';
    print "  skipped: $_\n" for @{$outcome{skipped}};
    print "  not run: $_\n" for @{$outcome{notrun}};
    my ($cases, $left) = case_outcomes($dir);
    my %by_reason;
    push @{$by_reason{$left->{$_}}}, $_ for sort keys %$left;
    printf "  %d test cases ran in the test programs, %d skipped wherever they ran%s\n", $cases,
        scalar(keys %$left), %by_reason ? ':' : '';
    for my $reason (sort keys %by_reason) {
        my $names = join(', ', @{$by_reason{$reason}});
        print "    $reason: $names\n";
    }
    $passed += @{$outcome{passed}};
    $failed += @{$outcome{failed}};
    $skipped += @{$outcome{skipped}};
    $notrun += @{$outcome{notrun}};
}
if ($skipped + $notrun > 0) {
    print "FAIL: ", $skipped + $notrun, " tests did not run, though scripts/setup-debian.sh",
        " installs what each needs\n";
}
print "tests: $passed passed, $failed failed, $skipped skipped\n";
exit($skipped + $notrun > 0 ? 1 : 0);
