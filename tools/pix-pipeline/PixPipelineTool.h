#pragma once

#include <ostream>
#include <span>
#include <string>

namespace zm {

// The pix-pipeline program: `pix-pipeline [--second PICTURE] [--accept-damaged] PIPELINE.plist IN OUT`
// runs the filter pipeline the property list describes over the picture IN (PNG or JPEG) and writes the
// result to OUT, as PNG or JPEG by its extension; the second picture feeds the second input of every
// filter that draws two. `pix-pipeline --list` prints the filters a pipeline may name, each with its
// methods and what they take; `--help` says all this. A failure is one line on `err`, naming the filter
// and the reason where one is at fault, and a non-zero answer: 2 for wrong arguments, 1 for anything
// else. The arguments come without the program's name.
int runPixPipeline(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace zm
