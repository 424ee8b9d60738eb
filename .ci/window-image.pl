#!/usr/bin/perl
# window-image.pl SCREEN.xwd X Y WIDTH HEIGHT [OUT.png]
# Reads the screen that Xvfb keeps in an XWD file (its -fbdir) and prints which share of the
# middle half (each way) of the box X,Y,WIDTH,HEIGHT is dark, from 0 to 1; with OUT.png also
# saves the box as a PNG (when the Compress::Zlib module is there). Needs only perl-base.
use strict;
use warnings;

my ($screen, $x0, $y0, $w, $h, $png) = @ARGV;
die "usage: window-image.pl SCREEN.xwd X Y WIDTH HEIGHT [OUT.png]\n" unless defined $h;
open(my $in, '<:raw', $screen) or die "$screen: $!\n";
local $/;
my $data = <$in>;
close $in;

# The header: 25 32-bit fields, most significant byte first as XWD has it (some writers use
# the machine's order: a header size that makes no sense says which).
my @f = unpack('N25', $data);
@f = unpack('V25', $data) if $f[0] > 65536;
my ($header_size, $depth, $width, $height, $byte_order, $bpp, $bytes_per_line, $ncolors) =
    @f[0, 3, 4, 5, 7, 11, 12, 19];
my @mask = @f[14, 15, 16];
die "$screen: $bpp bits per pixel at depth $depth; 32 expected\n" unless $bpp == 32;
my $pixels = $header_size + 12 * $ncolors;
my $word = $byte_order == 0 ? 'V' : 'N';

# Each mask's shift, and the box clipped to the screen.
my @shift = map { my $m = $_; my $s = 0; $s++ until ($m >> $s) & 1; $s } @mask;
$x0 = 0 if $x0 < 0;
$y0 = 0 if $y0 < 0;
$w = $width - $x0 if $x0 + $w > $width;
$h = $height - $y0 if $y0 + $h > $height;
die "the box lies off the screen\n" if $w <= 0 || $h <= 0;

# The pixels of a row of the box as red, green and blue.
sub row_rgb {
    my ($y, $x, $n) = @_;
    return map {
        my $p = $_;
        map { ($p & $mask[$_]) >> $shift[$_] } 0 .. 2
    } unpack("$word$n", substr($data, $pixels + $y * $bytes_per_line + 4 * $x, 4 * $n));
}

my ($dark, $counted) = (0, 0);
my ($mx, $mw) = ($x0 + int($w / 4), int($w / 2));
for my $y ($y0 + int($h / 4) .. $y0 + int(3 * $h / 4) - 1) {
    my @rgb = row_rgb($y, $mx, $mw);
    for (my $i = 0; $i < @rgb; $i += 3) {
        $dark++ if $rgb[$i] + $rgb[$i + 1] + $rgb[$i + 2] < 3 * 96;
    }
    $counted += $mw;
}
printf "%.3f\n", $counted ? $dark / $counted : 0;

if (defined $png && eval { require Compress::Zlib; 1 }) {
    my $chunk = sub {
        my ($type, $body) = @_;
        return pack('N', length $body) . $type . $body .
               pack('N', Compress::Zlib::crc32($type . $body));
    };
    my $rows = join '', map { "\0" . pack('C*', row_rgb($_, $x0, $w)) } $y0 .. $y0 + $h - 1;
    open(my $out, '>:raw', $png) or die "$png: $!\n";
    print $out "\x89PNG\r\n\x1a\n", $chunk->('IHDR', pack('NNCCCCC', $w, $h, 8, 2, 0, 0, 0)),
        $chunk->('IDAT', Compress::Zlib::compress($rows)), $chunk->('IEND', '');
    close $out;
}
