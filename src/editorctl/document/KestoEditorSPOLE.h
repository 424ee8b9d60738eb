#pragma once
// The editor control of the editor windows as a drop target for text and files and a drag
// source for its selection. A drag that this editor started carries, beside its text, a
// private format holding a token of that drag: the drop that comes back through the
// desktop is a copy of the data, and the token is how the editor knows its own drag (to
// move rather than copy, and to leave a drop on its own selection alone). A drag from
// another editor of the program carries another token and counts as outside text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editorctl/document/KestoEditorSP.h"
#include "engine/editor/OleDragDrop.h"

namespace tev::editorctl {

// The name of the format that marks a drag of an editor of this program.
inline constexpr std::string_view kOwnDragFormatName = "TEditor Drag Source";

// What a drag over the editor offers and meets, and what the editor then does.
struct TOleDropCase {
    bool OffersText = false;
    bool OffersFiles = false;
    bool OwnDrag = false;  // this editor's own drag of its selection
    bool Ctrl = false;     // Ctrl held: copy instead of move
    bool ReadOnly = false;
    bool InSelection = false;  // the point lies inside the editor's selection
};

enum class TOleDropAction {
    None,           // refused
    DropFiles,      // the names go to OnOLEDropFiles
    InsertText,     // the text goes in at the point
    CopySelection,  // the own selection's text goes in at the point
    MoveSelection,  // the own selection moves to the point, one edit
    KeepSelection,  // dropped on itself: only the selection mark goes
};

struct TOleDropDecision {
    std::uint32_t Effect = platform::DROPEFFECT_NONE;
    TOleDropAction Action = TOleDropAction::None;
    friend bool operator==(const TOleDropDecision&, const TOleDropDecision&) = default;
};

// Files win over text: a drag of files from a file manager also offers their names as text.
// Only text needs a writable editor.
TOleDropDecision DecideOleDrop(const TOleDropCase& Case);

// The drop-target events and the drag source of one editor. The editor owns it; the drop
// target registered with the window holds it too, and it forgets the editor when the editor
// goes.
class TOleDropHandler final : public engine::IDropTargetEvents,
                              public std::enable_shared_from_this<TOleDropHandler> {
public:
    explicit TOleDropHandler(TKestoEditorSP& Editor) : FEditor(&Editor) {}

    // The window exists: the target for files, then text, goes to it.
    void Register();
    // The editor goes: its window hears no more drags for it.
    void Detach();
    // Drags the selection out; the text stays whatever the target does with it, and the view
    // comes back when the drop went elsewhere.
    void StartOleDrag();

    // The data object of the running own drag, null otherwise.
    const std::shared_ptr<engine::TTextDataObject>& OwnDragData() const { return FOwnDragData; }
    const std::shared_ptr<engine::TEventsDropTarget>& DropTarget() const { return FDropTarget; }
    bool IsOwnDrag(platform::IDataObject* Data) const;

    void DragEnter(std::shared_ptr<platform::IDataObject> DataObject, std::uint32_t KeyState,
                   std::uint32_t& Effect, platform::TPoint Pt) override;
    void DragOver(std::shared_ptr<platform::IDataObject> DataObject, std::uint32_t KeyState,
                  std::uint32_t& Effect, platform::TPoint Pt) override;
    void Drop(std::shared_ptr<platform::IDataObject> DataObject, std::uint32_t KeyState,
              std::uint32_t& Effect, platform::TPoint Pt) override;
    void DragLeave(std::shared_ptr<platform::IDataObject> DataObject) override;

private:
    TOleDropCase CaseOf(platform::IDataObject& Data, std::uint32_t KeyState,
                        platform::TPoint Pt) const;
    void DropText(std::string_view Text, TOleDropAction Action, platform::TPoint Pt);
    bool Live() const { return FEditor && FEditor->HandleAllocated(); }

    TKestoEditorSP* FEditor;
    std::shared_ptr<engine::TEventsDropTarget> FDropTarget;
    std::shared_ptr<engine::TTextDataObject> FOwnDragData;
    std::string FOwnDragToken;
};

// An editor of the chain made a drop target and drag source.
template <class TBase>
class TOleDragDropEditor : public TBase {
public:
    explicit TOleDragDropEditor(typename TBase::TCreateKey key) : TBase(key) {}
    ~TOleDragDropEditor() override { FOle->Detach(); }

    void StartOleDrag() override { FOle->StartOleDrag(); }
    TOleDropHandler& OleDragDrop() { return *FOle; }

protected:
    void CreateHandle() override {
        TBase::CreateHandle();
        FOle->Register();
    }

private:
    std::shared_ptr<TOleDropHandler> FOle = std::make_shared<TOleDropHandler>(*this);
};

// The editor control of the editor windows.
class TKestoEditorSPOLE : public TOleDragDropEditor<TKestoEditorSP> {
public:
    using TOleDragDropEditor::TOleDragDropEditor;
};

}  // namespace tev::editorctl
