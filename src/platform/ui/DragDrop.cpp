/*
 * Walks a list of data formats with a cursor that Next, Skip and Reset share, and converts file
 * name lists to and from UTF-16LE bytes.
 */
#include "platform/ui/DragDrop.h"

namespace tev::platform {

// Stops at the end of the list or at once when Items is null; Fetched, if given, still receives
// the number stored, and a short count returns S_FALSE.
HRESULT TFormatEtcEnum::Next(std::uint32_t Count, TFormatEtc* Items, std::uint32_t* Fetched) {
    std::uint32_t n = 0;
    while (n < Count && index_ < formats_.size() && Items) Items[n++] = formats_[index_++];
    if (Fetched) *Fetched = n;
    return n == Count ? S_OK : S_FALSE;
}

HRESULT TFormatEtcEnum::Skip(std::uint32_t Count) {
    // Comparing with what remains avoids the overflow that index_ + Count could have.
    if (formats_.size() - index_ < Count) {
        index_ = formats_.size();
        return S_FALSE;
    }
    index_ += Count;
    return S_OK;
}

HRESULT TFormatEtcEnum::Reset() {
    index_ = 0;
    return S_OK;
}

HRESULT TFormatEtcEnum::Clone(std::shared_ptr<IEnumFormatEtc>& Enum) {
    Enum = std::make_shared<TFormatEtcEnum>(formats_);
    return S_OK;
}

std::string EncodeDropFiles(const std::vector<std::u16string>& Names) {
    std::string data;
    auto unit = [&](char16_t u) {
        data += static_cast<char>(u & 0xFF);
        data += static_cast<char>(u >> 8);
    };
    for (const std::u16string& name : Names) {
        if (name.empty()) continue;  // an empty name would end the list
        for (const char16_t u : name) unit(u);
        unit(0);
    }
    // The name "a" alone gives 61 00, 00 00, 00 00; an empty list gives just two zero bytes.
    unit(0);
    return data;
}

std::vector<std::u16string> DecodeDropFiles(std::string_view Data) {
    std::vector<std::u16string> names;
    std::u16string name;
    // An odd last byte is ignored.
    for (size_t i = 0; i + 1 < Data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<std::uint8_t>(Data[i]) |
                                                static_cast<std::uint8_t>(Data[i + 1]) << 8);
        if (unit != 0) {
            name += unit;
        } else if (name.empty()) {
            // A zero unit with no name before it ends the list, and later bytes are not read.
            break;
        } else {
            names.push_back(std::move(name));
            // A moved-from string has unspecified contents, so it is emptied before reuse.
            name.clear();
        }
    }
    // Keeps a last name whose terminating zero is absent.
    if (!name.empty()) names.push_back(std::move(name));
    return names;
}

}  // namespace tev::platform
