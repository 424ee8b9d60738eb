#pragma once
// Components that store their published properties as one component stream; the base of
// fountains, the editor settings holder and the printer settings.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/PropertyTable.h"
#include "platform/core/StringList.h"

namespace tev::engine {

// Creates a component and then runs its initialiser, which a constructor cannot reach in
// a derived class.
template <class T, class... Args>
std::unique_ptr<T> CreateComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->AfterConstruction();
    return component;
}

// What reading a stored stream came to.
enum class TStreamLoad {
    Loaded,   // the component holds what was stored
    Missing,  // nothing stored: the component is as it was
    Damaged,  // the stored stream made no sense: the component is as it was
};

class TStoreComponent : public platform::TComponent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    // Run by CreateComponent once the object is complete.
    virtual void AfterConstruction() {}

    // The component's stream as hexadecimal lines in an ini file (keys name + "_c" and
    // name + "_d0" ...). Writing gives false when the file could not be written.
    virtual TStreamLoad ReadIni(std::u16string_view fileName, std::string_view section,
                                std::string_view name);
    virtual bool WriteIni(std::u16string_view fileName, std::string_view section,
                          std::string_view name) const;
    // The component's stream as one binary value of the settings database (key rootPath +
    // "\" + key). Writing gives false when the database could not be written.
    virtual TStreamLoad ReadReg(std::string_view rootPath, std::string_view key,
                                std::string_view valueName);
    bool WriteReg(std::string_view rootPath, std::string_view key,
                  std::string_view valueName) const;

protected:
    // Reads a stored stream; nothing stored leaves the component alone.
    TStreamLoad LoadStream(const std::optional<std::string>& bytes);
};

// A stored component with the list of file extensions it serves (sorted, duplicates
// ignored, compared without regard to case).
class TFileExtComponent : public TStoreComponent {
public:
    TFileExtComponent();

    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return CreateComponent<TFileExtComponent>();
    }
    void AfterConstruction() override { InitFileExtList(); }

    platform::TStringList& FileExtList() { return fileExtList_; }
    const platform::TStringList& FileExtList() const { return fileExtList_; }
    virtual void SetFileExtList(const platform::TStringList& list) { fileExtList_.Assign(list); }
    // True when the list holds `ext`; an empty list holds nothing.
    virtual bool HasFileExt(std::string_view ext) const;

protected:
    // Where a derived component puts its default extensions.
    virtual void InitFileExtList() {}

private:
    platform::TStringList fileExtList_;
};

}  // namespace tev::engine
