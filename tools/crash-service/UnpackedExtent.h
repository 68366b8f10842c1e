#pragma once

#include <protobuf-c/protobuf-c.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zm {

// What protobuf-c takes to unpack an encoded message, read from the encoding alone. A few bytes can
// unpack into a hundred (a frame of four bytes becomes a structure, a place in its thread's array and
// the unpacker's note of where it lies), so what a peer sends is measured before it is unpacked.
struct UnpackedExtent {
    // Allocated while unpacking, what is kept and the notes alike; never less than protobuf-c takes.
    size_t bytes = 0;
    // Messages within messages, the outermost one counted.
    size_t depth = 0;
    // The most values one field has in one message (a repeated field's entries), and that field as
    // "Package.Message.field" ("Package.Message.(unknown)" for the fields the message does not know,
    // which are counted together).
    size_t mostValues = 0;
    std::string fullestField;
};

// The extent of `bytes` unpacked as `descriptor`; nothing when they are no encoding of the message
// (cut short, a length past their end, a group, a wire type that does not exist or that protobuf-c does
// not take for the field),
// which protobuf-c refuses too, or when they hold a packed run of numbers (which protobuf-c takes for a
// repeated number, but no field of a session report is one, so it is not measured here). Messages
// deeper than `deepest` are not looked into: the extent's depth is then deepest + 1, and what they
// hold is not counted.
std::optional<UnpackedExtent> measureUnpacked(const ProtobufCMessageDescriptor& descriptor, std::string_view bytes,
                                              size_t deepest);

} // namespace zm
