#pragma once
// Library collections ("library" files holding several items) and the
// "Add to library ..." operation that stores a frame's selection as an item file.
#include "document/uDrawingLib.h"
#include "document/uFlexLibItem.h"
#include "document/uFlexScheme.h"

#include <functional>
#include <memory>

class TFlexLibrary : public TFlexCustomScheme {
    FLEX_CONTROL_CLASS(TFlexLibrary)
public:
    using TFlexCustomScheme::TFlexCustomScheme;
    QString Filename() const { return FFilename; }
    void setFilename(const QString& Value) { FFilename = Value; }
    bool Modified() const { return FModified; }
    void setModified(bool Value) { FModified = Value; }
    TFlexLibItem* Item(int Index) const { return static_cast<TFlexLibItem*>(Control(Index)); }

    // A new item made of the selection of AFlex: the item's size is the
    // selection rectangle and its top-left corner is the item's (0, 0).
    // Null when nothing is selected.
    TFlexLibItem* NewFromFlex(TFlexPanel* AFlex);

    void SaveToFiler(TFlexFiler* Filer, const QString& Indent) override;
    // Reads a whole library file: "Data format error" unless it begins with "library".
    void LoadLibraryFrom(TFlexFiler* Filer);

protected:
    void CreateProperties() override;
    bool IsNameValid(const QString& AName) const override { return !AName.trimmed().isEmpty(); }

private:
    void ReadLibraryLines(TFlexFiler* Filer);
    QString FFilename;
    bool FModified = false;
};

class TFlexLibraries {
public:
    TFlexLibraries();
    ~TFlexLibraries();
    TFlexLibraries(const TFlexLibraries&) = delete;
    TFlexLibraries& operator=(const TFlexLibraries&) = delete;

    // The hidden panel that holds the libraries.
    TFlexPanel* Flex() const { return FFlex.get(); }
    int Count() const;
    TFlexLibrary* Library(int Index) const;

    // An empty library named after the file.
    TFlexLibrary* New(const QString& Filename);
    // A library read from its file; a file that cannot be read adds nothing
    // and raises an Exception naming the file.
    TFlexLibrary* LoadLibrary(const QString& Filename);
    // Writes the library to its file atomically; EFileError on failure.
    void SaveLibrary(TFlexLibrary* Library);
    void Remove(TFlexLibrary* Library);

    // The item being dragged onto a frame, if any.
    TFlexLibItem* DragSource() const { return FDragSource; }
    void setDragSource(TFlexLibItem* Value) { FDragSource = Value; }
    std::function<void()> OnChange;

private:
    void Changed();
    std::unique_ptr<TFlexPanel> FFlex;
    TFlexLibItem* FDragSource = nullptr;
};

// The project's pictures folder (the "[Pictures]" library group); empty
// without an open project.
QString ProjectPicturesDir();

// "Add to library ...": stores the selection of AFlex in LibraryDir as an
// item file. A selection that is not a single group is wrapped into a new
// group (the document itself is left unchanged) once the user agrees; the
// user names the file (the group's name is proposed) and confirms
// overwriting an existing one. Returns the file written, or an empty text
// when nothing was written. EFileError when the file cannot be written.
QString AddToLibrary(TFlexPanel* AFlex, const QString& LibraryDir);
