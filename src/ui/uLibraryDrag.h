#pragma once
// A drawing-library item dragged from the library window onto a frame
// editor: the drag's data of this type is the item file's full path (UTF-8).
inline constexpr char LibraryItemMimeType[] = "application/x-velmaris-library-item";
