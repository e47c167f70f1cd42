#pragma once
// The document layer's one registration unit: every control class that a
// frame document can hold, by the class name it is created from.

// Registers the structural classes (layers, frames, groups, clones and the
// base classes), the drawing shapes, the touch widgets and library items.
// The first call registers them; later calls, from any thread, return at
// once.
void RegisterFlexControls();
