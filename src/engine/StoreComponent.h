#pragma once
// Components that store their published properties as one component stream; the base of
// fountains, the editor settings holder and the printer settings.

#include <memory>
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

class TStoreComponent : public platform::TComponent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }

    // Run by CreateComponent once the object is complete.
    virtual void AfterConstruction() {}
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
