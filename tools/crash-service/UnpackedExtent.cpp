#include "tools/crash-service/UnpackedExtent.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zm {

namespace {

// protobuf-c notes each field of a message it meets before it unpacks them (the tag, the wire type,
// the field, where the value lies and its length), the first 16 on its stack, the others in blocks
// it allocates, each twice as large as the one before.
constexpr size_t kFieldNote = 32;
constexpr size_t kNotesOnTheStack = 16;

size_t allocatedNotes(size_t fields) {
    size_t allocated = 0;
    for (size_t room = kNotesOnTheStack, block = 2 * kNotesOnTheStack; room < fields; room += block, block *= 2)
        allocated += block * kFieldNote;
    return allocated;
}

// The wire types of the encoding.
enum WireType : uint8_t { kVarint = 0, kFixed64 = 1, kLengthPrefixed = 2, kFixed32 = 5 };

// A run of encoded bytes, read from the front.
class WireReader {
public:
    explicit WireReader(std::string_view bytes)
        : m_rest(bytes) {}

    bool atEnd() const { return m_rest.empty(); }
    size_t left() const { return m_rest.size(); }
    uint8_t next() const { return static_cast<uint8_t>(m_rest.front()); }

    std::optional<uint64_t> varint() {
        uint64_t value = 0;
        for (size_t i = 0; i < 10 && i < m_rest.size(); ++i) {
            const auto byte = static_cast<uint8_t>(m_rest[i]);
            value |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
            if ((byte & 0x80) == 0) {
                m_rest.remove_prefix(i + 1);
                return value;
            }
        }
        return std::nullopt;
    }

    std::optional<std::string_view> take(uint64_t length) {
        if (length > m_rest.size())
            return std::nullopt;
        const std::string_view taken = m_rest.substr(0, length);
        m_rest.remove_prefix(length);
        return taken;
    }

    // The value of a field of `wireType` as it is encoded (a length-prefixed one without its length).
    std::optional<std::string_view> value(uint8_t wireType) {
        const std::string_view start = m_rest;
        switch (wireType) {
        case kVarint:
            if (!varint())
                return std::nullopt;
            return start.substr(0, start.size() - m_rest.size());
        case kFixed64:
            return take(8);
        case kFixed32:
            return take(4);
        case kLengthPrefixed: {
            const auto length = varint();
            return length ? take(*length) : std::nullopt;
        }
        default: // groups, and the wire types that do not exist
            return std::nullopt;
        }
    }

private:
    std::string_view m_rest;
};

// Whether protobuf-c takes a value of `field` sent in `wireType`: in the wire type of the field's
// type (a packed run of numbers aside), and a truth value in any.
bool takes(const ProtobufCFieldDescriptor& field, uint8_t wireType) {
    switch (field.type) {
    case PROTOBUF_C_TYPE_BOOL:
        return true;
    case PROTOBUF_C_TYPE_STRING:
    case PROTOBUF_C_TYPE_BYTES:
    case PROTOBUF_C_TYPE_MESSAGE:
        return wireType == kLengthPrefixed;
    case PROTOBUF_C_TYPE_FIXED64:
    case PROTOBUF_C_TYPE_SFIXED64:
    case PROTOBUF_C_TYPE_DOUBLE:
        return wireType == kFixed64;
    case PROTOBUF_C_TYPE_FIXED32:
    case PROTOBUF_C_TYPE_SFIXED32:
    case PROTOBUF_C_TYPE_FLOAT:
        return wireType == kFixed32;
    default:
        return wireType == kVarint;
    }
}

// The place one value of a repeated field takes in its array.
size_t arrayEntry(ProtobufCType type) {
    switch (type) {
    case PROTOBUF_C_TYPE_BYTES:
        return sizeof(ProtobufCBinaryData);
    case PROTOBUF_C_TYPE_STRING:
    case PROTOBUF_C_TYPE_MESSAGE:
        return sizeof(void*);
    default: // no number takes more
        return sizeof(uint64_t);
    }
}

class ExtentWalk {
public:
    explicit ExtentWalk(size_t deepest)
        : m_deepest(deepest)
        , m_values(deepest) {}

    // Adds what one message takes; false when its bytes are no encoding of it.
    bool message(const ProtobufCMessageDescriptor& descriptor, std::string_view bytes, size_t depth) {
        m_extent.depth = std::max(m_extent.depth, depth);
        if (depth > m_deepest)
            return true;
        m_extent.bytes += descriptor.sizeof_message;
        // Values by field, in the order of the descriptor's fields; the last for every unknown one.
        // Each depth keeps its counts for the next message there, so that a million frames allocate
        // nothing.
        std::vector<size_t>& values = m_values[depth - 1];
        values.assign(descriptor.n_fields + 1, 0);
        size_t fields = 0;
        WireReader reader(bytes);
        while (!reader.atEnd()) {
            // protobuf-c refuses a tag whose first byte says field 0, but takes field 0 written longer.
            if ((reader.next() & 0xf8) == 0)
                return false;
            const auto tag = reader.varint();
            if (!tag || *tag >> 3 > UINT32_MAX)
                return false;
            const auto wireType = static_cast<uint8_t>(*tag & 7);
            const size_t before = reader.left();
            const auto value = reader.value(wireType);
            if (!value)
                return false;
            ++fields;
            const auto fieldNumber = static_cast<unsigned>(*tag >> 3);
            const ProtobufCFieldDescriptor* field = protobuf_c_message_descriptor_get_field(&descriptor, fieldNumber);
            if (!field) {
                // Kept as it came, a length with its value.
                m_extent.bytes += sizeof(ProtobufCMessageUnknownField) + before - reader.left();
                count(descriptor, nullptr, values.back());
                continue;
            }
            if (!takes(*field, wireType) || !addValue(*field, *value, depth))
                return false;
            if (field->label == PROTOBUF_C_LABEL_REPEATED)
                m_extent.bytes += arrayEntry(field->type);
            count(descriptor, field, values[static_cast<size_t>(field - descriptor.fields)]);
        }
        m_extent.bytes += allocatedNotes(fields);
        return true;
    }

    UnpackedExtent extent() && {
        if (m_fullestIn)
            m_extent.fullestField = std::string(m_fullestIn->name) + "." + (m_fullest ? m_fullest->name : "(unknown)");
        return std::move(m_extent);
    }

private:
    // What one value of a field the message knows takes besides its place.
    bool addValue(const ProtobufCFieldDescriptor& field, std::string_view value, size_t depth) {
        switch (field.type) {
        case PROTOBUF_C_TYPE_MESSAGE:
            return message(*static_cast<const ProtobufCMessageDescriptor*>(field.descriptor), value, depth + 1);
        case PROTOBUF_C_TYPE_STRING:
            m_extent.bytes += value.size() + 1;
            return true;
        case PROTOBUF_C_TYPE_BYTES:
            m_extent.bytes += value.size();
            return true;
        default:
            return true;
        }
    }

    // `field` null: the fields the message does not know, which protobuf-c keeps in one array.
    void count(const ProtobufCMessageDescriptor& descriptor, const ProtobufCFieldDescriptor* field, size_t& values) {
        ++values;
        if (values <= m_extent.mostValues)
            return;
        m_extent.mostValues = values;
        m_fullestIn = &descriptor;
        m_fullest = field;
    }

    const size_t m_deepest;
    UnpackedExtent m_extent;
    std::vector<std::vector<size_t>> m_values; // by depth, made at once: a message's stay in place
    const ProtobufCMessageDescriptor* m_fullestIn = nullptr;
    const ProtobufCFieldDescriptor* m_fullest = nullptr;
};

} // namespace

std::optional<UnpackedExtent> measureUnpacked(const ProtobufCMessageDescriptor& descriptor, std::string_view bytes,
                                              size_t deepest) {
    ExtentWalk walk(deepest);
    if (!walk.message(descriptor, bytes, 1))
        return std::nullopt;
    return std::move(walk).extent();
}

} // namespace zm
