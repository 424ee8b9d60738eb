#include "editorctl/document/ReadThread.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/document/EditorStrings.h"
#include "foundation/EncodingDetect.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextStream.h"

namespace tev::editorctl {

namespace fnd = foundation;

namespace {

// What the careful detection is shown of a file. It stops at a fixed count of bytes, and a
// character cut there counts as a bad sequence that wipes out the scores before it (half of
// all large EUC-JP files would come out unsure): it is shown whole characters only, up to the
// last ASCII byte within its reach, which no multibyte character of these encodings ends in
// the middle of.
std::string_view DetectionView(std::string_view bytes) {
    if (bytes.size() <= fnd::kDetectLimit) return bytes;
    for (std::size_t end = fnd::kDetectLimit; end > 0; --end)
        if (static_cast<unsigned char>(bytes[end - 1]) < 0x80) return bytes.substr(0, end);
    return bytes;
}

// The start of the file as it reads in a candidate encoding, for the user to choose by.
std::u16string CandidatePreview(std::string_view bytes, fnd::TCharCode code) {
    fnd::TMemoryStream stream{std::string(bytes.substr(0, kCandidatePreviewBytes)), 0};
    fnd::ReplaceNulsForCode(stream, code);
    std::string sjis;
    if (!fnd::DecodeText(stream.Bytes, code, sjis)) return {};
    return fnd::SJISToWide(sjis);
}

void Fail(TReadResult& r, std::u16string message, std::u16string shortMessage) {
    r.Succeeded = false;
    r.Text.clear();
    r.Rows.reset();
    r.Lock.Close();
    r.Message = std::move(message);
    r.ShortMessage = std::move(shortMessage);
}

void Warn(TReadResult& r, std::u16string message) {
    r.Warning = true;
    r.Message = std::move(message);
}

void Read(const TReadRequest& q, std::stop_token stop, TReadResult& r) {
    const std::u16string& name = q.FileName;
    // Requests beyond the codes a file can be read in mean: detect.
    const bool known = q.Code < fnd::ccAuto || q.Code == fnd::ccUTF8N || q.Code == fnd::ccUTF7;
    const fnd::TCharCode requested = known ? q.Code : fnd::ccAuto;

    std::string bytes;
    const platform::TFileResult io = r.Lock.OpenAndReadSettled(
        q.Path, q.Lock, bytes, q.MaxFileBytes, stop, r.ReadFrom, q.BetweenReadSteps);
    if (!io) return Fail(r, fnd::ReadFailedMessage(name, io.error), ReadFailedText());
    r.FileSize = static_cast<std::int64_t>(bytes.size());
    if (!q.Lock) r.Lock.Close();
    if (bytes.empty()) {
        // An empty file is an empty Shift-JIS text, whatever was asked; nothing to hold.
        r.Lock.Close();
        r.Succeeded = true;
        return;
    }

    // JIS, asked for or detected, is read with the run ending the file uses, for a save to
    // keep it.
    fnd::TCharCode decodeAs = fnd::JisCodeByEnding(bytes, requested);
    if (q.WorryCheck) {
        const std::string_view shown = DetectionView(bytes);
        fnd::TDetectStream detect{shown, 0};
        fnd::TCharCode code = fnd::ccSJIS;
        const bool certain =
            fnd::DetectStreamCharCode(detect, r.CandidateCode1, r.CandidateCode2, code);
        code = fnd::JisCodeByEnding(bytes, code);
        r.DetectedCode = code;
        if (!certain && requested == fnd::ccAuto) {
            r.CandidatePreview1 = CandidatePreview(shown, r.CandidateCode1);
            r.CandidatePreview2 = CandidatePreview(shown, r.CandidateCode2);
            r.MessageKind = kReadMessageDetectUnsure;
            Warn(r, fnd::AutoDetectFailedMessage(name));
            r.Succeeded = true;
            return;
        }
        if (decodeAs == fnd::ccAuto) decodeAs = code;
    }
    if (stop.stop_requested()) return;

    // An undetermined code reads as Shift-JIS and stays undetermined for the save to warn.
    const fnd::TCharCode readAs = decodeAs == fnd::ccUnknown ? fnd::ccSJIS : decodeAs;
    TTextLoadResult t =
        DecodeLoadedBytes(std::move(bytes), name, {readAs, 0, q.DetectUtf7, false, q.NulToSpace});
    r.FallbackCode = t.DetectedCode;
    if (!q.WorryCheck) r.DetectedCode = t.DetectedCode;
    r.UsedCode = decodeAs == fnd::ccAuto ? t.CharCode : decodeAs;
    if (!t.Ok) {
        // The load stands, with an empty text that is not the file's.
        r.MessageKind = kReadMessageConvertFailed;
        r.ShortMessage = std::move(t.ShortErrorText);
        Warn(r, std::move(t.ErrorText));
        r.Succeeded = true;
        return;
    }
    if (stop.stop_requested()) return;
    if (HasLineLongerThan(t.Text, kMaxLoadLineBytes)) {
        return Fail(r, fnd::LineTooLongMessage(name, kMaxLoadLineBytes + 1),
                    LineTooLongShortText());
    }

    r.Text = std::move(t.Text);
    r.LineBreak = t.LineBreak;
    r.NulCount = t.NulCount;
    // Twins spelt the JIS-table way throughout are kept, not lost: the save writes them so.
    // Bytes that decoded to no character stand as "?" too, and a save would write the "?"
    // over them: they count as lost whatever the check of Unicode characters says.
    r.LostCount = static_cast<std::int64_t>(t.Counts.Lost() + t.Counts.bad);
    r.UndecodableCount = static_cast<std::int64_t>(t.Counts.bad);
    r.Spelling = t.Counts.SpellingToKeep();
    if (r.NulCount > 0) Warn(r, fnd::NulCharsMessage(name, r.NulCount));
    if (t.Counts.bad > 0) {
        r.MessageKind = kReadMessageNotSjis;
        Warn(r, fnd::PartlyConvertedReadOnlyMessage(name, r.UsedCode));
    } else if (r.LostCount > 0 && q.CheckUnicode) {
        r.MessageKind = kReadMessageNotSjis;
        Warn(r, fnd::NotSjisMessage(name, t.Counts));
    }
    r.Succeeded = true;
}

void CutRows(const TReadRequest& q, TReadResult& r) {
    r.CutWith = *q.CutRows;
    if (r.FileSize > q.WrapUpToBytes) r.CutWith.wordWrap = false;
    r.Rows = std::make_unique<engine::TEditorStringList>();
    engine::TEditorStrings::CutText(std::move(r.Text), r.CutWith, *r.Rows);
    r.Text.clear();
}

}  // namespace

TReadResult ReadTextFile(const TReadRequest& request, std::stop_token stop) {
    TReadResult r;
    try {
        Read(request, stop, r);
        if (request.CutRows && r.Succeeded && !stop.stop_requested()) CutRows(request, r);
    } catch (const std::exception&) {
        // Out of memory on a huge file, most likely: nothing half-done is handed on.
        Fail(r, fnd::ReadFailedMessage(request.FileName, 0), ReadFailedText());
    }
    if (stop.stop_requested()) Fail(r, {}, {});
    return r;
}

}  // namespace tev::editorctl
