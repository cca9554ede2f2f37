#pragma once

// The names of shading reference files: prefix, camera name, serial number and label joined by
// underscores, each part a plain name.

#include "app/util/FilePath.h"

#include <string>

namespace vyk::camera {

// Not empty, not "..", and none of the characters \ / : * ? < > | " that no file name could hold
// where the files were first written.
bool IsPlainRefNamePart(const std::string& part);

// `current` under a new label: its base name up to the third underscore (the search starts at
// the second character), "_" and `label`, in the same folder with the same extension. False when
// the base name has fewer than three underscores or the label is no plain name part.
bool RenameRefPath(const FilePath& current, const std::string& label, FilePath& renamed);

// How a list shows a stored reference name: the text after its third underscore. Each search
// starts one place after the previous hit, from the start again after a miss, so a name with
// exactly one underscore shows what follows it and other shorter names show whole.
std::string ShownRefLabel(const std::string& storedName);

}  // namespace vyk::camera
