#include "crashlog/capture/CLGFunctionReturn.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <Zydis/Decoder.h>
#include <Zydis/Register.h>

namespace zm {
namespace {

constexpr int kRsp = CLGFrameRegisters::kRsp;
constexpr int kRbp = CLGFrameRegisters::kRbp;
constexpr int kRcx = 1;
// What a call may change: every register but those it preserves and the stack pointer.
constexpr uint32_t kChangedByCalls =
    CLGFrameRegisters::kAll & ~CLGFrameRegisters::kPreservedByCalls & ~(1u << kRsp);

// How far one way may go, in instructions.
constexpr int kStepLimit = 4096;
// The backward jumps a way remembers, to know when it comes round again.
constexpr int kLoopLimit = 64;
// The stack stores a way keeps the values of.
constexpr int kStoreLimit = 64;
// How far from the frame's stack pointer its stack lies: the words its way reads and writes, its
// return address.
constexpr uint64_t kFrameReach = uint64_t{1} << 20;
// What a function that calls nothing may keep below its stack pointer (the calling convention's red
// zone): written before the frame stopped, and still there.
constexpr uint64_t kRedZone = 128;
constexpr uint64_t kPageSize = 4096;

// The processor's number of a general-purpose register of any width, or -1 for any other register.
int numberOf(ZydisRegister reg) {
    const ZydisRegister whole = ZydisRegisterGetLargestEnclosing(ZYDIS_MACHINE_MODE_LONG_64, reg);
    return whole >= ZYDIS_REGISTER_RAX && whole <= ZYDIS_REGISTER_R15 ? whole - ZYDIS_REGISTER_RAX : -1;
}

enum class Step {
    On,
    Returned,
    GivenUp,
};

// A stack store on the way: `size` bytes at `address`, and the word stored when it is one and known.
struct Store {
    uint64_t address;
    uint64_t value;
    uint64_t size;
    bool known;
};

// One way through a function from a frame's program counter to its return: the conditional branches
// `choices` names branch, the others do not. Each instruction it follows is one of `stepsLeft`.
class Way {
public:
    Way(const CLGFrameRegisters& frame, CLGFrameMemory& memory, const CLGWayChoices& choices, uint64_t& stepsLeft)
        : m_registers(frame)
        , m_memory(memory)
        , m_start(frame.stackPointer())
        , m_choices(choices)
        , m_stepsLeft(stepsLeft) {}

    bool follow(uint64_t pc, CLGFunctionReturn& found);
    // The conditional branches the way met.
    int branches() const { return m_branches; }

private:
    size_t readCode(uint64_t address, uint8_t* code);
    Step execute(CLGFunctionReturn& found);
    Step returnFrom(CLGFunctionReturn& found);
    Step jumpTo(uint64_t target);
    Step branch();
    Step push();
    Step pop();
    Step leave();
    Step move();
    Step arithmetic();
    // Every register and stack word the instruction writes, as far as it is known what; false when it
    // sets the stack pointer to what cannot be known.
    bool written();

    bool relativeTarget(uint64_t& target) const;
    // Where a jump through a register or memory goes, when what it reads is known (a jump through the
    // linkage table to another library, through a table of the function's own by a known index).
    bool jumpTarget(uint64_t& target);
    bool registerValue(ZydisRegister reg, uint64_t& value) const;
    bool addressOf(const ZydisDecodedOperand& operand, uint64_t& address) const;
    bool operandValue(const ZydisDecodedOperand& operand, uint64_t& value);
    // The `size` bytes at `address` (at most 8), when known: a stack word as the way has left it,
    // anything else as it lies in memory.
    bool read(uint64_t address, uint64_t size, uint64_t& value);
    // The operand register set to `value` when `known`, forgotten otherwise; false when that leaves the
    // stack pointer unknown.
    bool assign(const ZydisDecodedOperand& destination, bool known, uint64_t value);
    void store(uint64_t address, uint64_t size, bool known, uint64_t value);
    void storeTo(const ZydisDecodedOperand& destination, bool known, uint64_t value);
    bool load(uint64_t address, uint64_t& value);
    bool onStack(uint64_t address) const {
        return address + kFrameReach >= m_start && address <= m_start + kFrameReach;
    }

    CLGFrameRegisters m_registers;
    CLGFrameMemory& m_memory;
    // The frame's stack pointer where it stopped.
    uint64_t m_start;
    const CLGWayChoices& m_choices;
    uint64_t& m_stepsLeft;
    int m_branches = 0;
    // The first of `m_choices` not met yet.
    uint32_t m_nextTaken = 0;
    uint64_t m_loops[kLoopLimit];
    int m_loopCount = 0;
    Store m_stores[kStoreLimit];
    int m_storeCount = 0;
    // The stack changed past the stores kept, to values not known: [m_changedLow, m_changedHigh).
    uint64_t m_changedLow = UINT64_MAX;
    uint64_t m_changedHigh = 0;
    // The instruction followed, where it is and where the way goes on after it.
    ZydisDecodedInstruction m_instruction;
    ZydisDecodedOperand m_operands[ZYDIS_MAX_OPERAND_COUNT];
    uint64_t m_at = 0;
    uint64_t m_next = 0;
};

bool Way::follow(uint64_t pc, CLGFunctionReturn& found) {
    ZydisDecoder decoder;
    if (ZYAN_FAILED(ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64)))
        return false;
    m_at = pc;
    for (int step = 0; step < kStepLimit; ++step) {
        if (m_stepsLeft == 0)
            return false;
        --m_stepsLeft;
        uint8_t code[ZYDIS_MAX_INSTRUCTION_LENGTH];
        const size_t length = readCode(m_at, code);
        if (length == 0 ||
            ZYAN_FAILED(ZydisDecoderDecodeFull(&decoder, code, length, &m_instruction, m_operands)))
            return false;
        m_next = m_at + m_instruction.length;
        const Step result = execute(found);
        if (result != Step::On)
            return result == Step::Returned;
        m_at = m_next;
    }
    return false;
}

// The code at `address`, as much of the longest instruction as can be read: the last instruction
// before an unmapped page ends short of it.
size_t Way::readCode(uint64_t address, uint8_t* code) {
    if (m_memory.read(address, code, ZYDIS_MAX_INSTRUCTION_LENGTH))
        return ZYDIS_MAX_INSTRUCTION_LENGTH;
    const uint64_t toPageEnd = kPageSize - address % kPageSize;
    return toPageEnd < ZYDIS_MAX_INSTRUCTION_LENGTH && m_memory.read(address, code, toPageEnd) ? toPageEnd
                                                                                               : 0;
}

Step Way::execute(CLGFunctionReturn& found) {
    if (m_instruction.meta.branch_type == ZYDIS_BRANCH_TYPE_FAR)
        return Step::GivenUp;
    switch (m_instruction.mnemonic) {
    case ZYDIS_MNEMONIC_RET:
        return returnFrom(found);
    case ZYDIS_MNEMONIC_CALL:
        // The callee comes back here with the stack as it was.
        m_registers.known &= ~kChangedByCalls;
        return Step::On;
    case ZYDIS_MNEMONIC_JMP: {
        uint64_t target = 0;
        return relativeTarget(target) || jumpTarget(target) ? jumpTo(target) : Step::GivenUp;
    }
    case ZYDIS_MNEMONIC_PUSH:
    case ZYDIS_MNEMONIC_PUSHF:
    case ZYDIS_MNEMONIC_PUSHFQ:
        return push();
    case ZYDIS_MNEMONIC_POP:
    case ZYDIS_MNEMONIC_POPF:
    case ZYDIS_MNEMONIC_POPFQ:
        return pop();
    case ZYDIS_MNEMONIC_LEAVE:
        return leave();
    case ZYDIS_MNEMONIC_MOV:
    case ZYDIS_MNEMONIC_MOVSX:
    case ZYDIS_MNEMONIC_MOVSXD:
    case ZYDIS_MNEMONIC_MOVZX:
    case ZYDIS_MNEMONIC_LEA:
        return move();
    case ZYDIS_MNEMONIC_ADD:
    case ZYDIS_MNEMONIC_SUB:
    case ZYDIS_MNEMONIC_AND:
    case ZYDIS_MNEMONIC_XOR:
        return arithmetic();
    // What follows these is no way the function goes on.
    case ZYDIS_MNEMONIC_ENTER:
    case ZYDIS_MNEMONIC_UD0:
    case ZYDIS_MNEMONIC_UD1:
    case ZYDIS_MNEMONIC_UD2:
    case ZYDIS_MNEMONIC_HLT:
    case ZYDIS_MNEMONIC_INT:
    case ZYDIS_MNEMONIC_INT1:
    case ZYDIS_MNEMONIC_INT3:
    case ZYDIS_MNEMONIC_INTO:
        return Step::GivenUp;
    default:
        break;
    }
    if (!written())
        return Step::GivenUp;
    return m_instruction.meta.category == ZYDIS_CATEGORY_COND_BR ? branch() : Step::On;
}

Step Way::returnFrom(CLGFunctionReturn& found) {
    const uint64_t slot = m_registers.stackPointer();
    uint64_t address = 0;
    if (slot < m_start || !load(slot, address) || !m_memory.returnsTo(address))
        return Step::GivenUp;
    uint64_t popped = 8;
    if (m_instruction.operand_count_visible > 0 && m_operands[0].type == ZYDIS_OPERAND_TYPE_IMMEDIATE)
        popped += m_operands[0].imm.value.u;
    found.address = address;
    found.caller = CLGFrameRegisters{};
    for (int number = 0; number < CLGFrameRegisters::kCount; ++number) {
        if ((CLGFrameRegisters::kPreservedByCalls >> number & 1u) != 0 && m_registers.has(number))
            found.caller.set(number, m_registers.values[number]);
    }
    found.caller.set(kRsp, slot + popped);
    return Step::Returned;
}

Step Way::jumpTo(uint64_t target) {
    // A way round again comes back along a backward jump it has taken before.
    if (target <= m_at) {
        if (std::find(m_loops, m_loops + m_loopCount, target) != m_loops + m_loopCount ||
            m_loopCount == kLoopLimit)
            return Step::GivenUp;
        m_loops[m_loopCount++] = target;
    }
    m_next = target;
    return Step::On;
}

Step Way::branch() {
    uint64_t target = 0;
    if (!relativeTarget(target))
        return Step::GivenUp;
    const bool taken = m_nextTaken < m_choices.count && m_choices.taken[m_nextTaken] == m_branches;
    m_nextTaken += taken ? 1 : 0;
    ++m_branches;
    return taken ? jumpTo(target) : Step::On;
}

Step Way::push() {
    const uint64_t size = m_instruction.operand_width / 8;
    uint64_t value = 0;
    const bool known = m_instruction.operand_count_visible > 0 && operandValue(m_operands[0], value);
    const uint64_t top = m_registers.stackPointer() - size;
    m_registers.set(kRsp, top);
    store(top, size, known, value);
    return Step::On;
}

Step Way::pop() {
    const uint64_t size = m_instruction.operand_width / 8;
    const uint64_t top = m_registers.stackPointer();
    uint64_t value = 0;
    const bool known = size == 8 && load(top, value);
    m_registers.set(kRsp, top + size);
    if (m_instruction.operand_count_visible == 0)
        return Step::On;
    const ZydisDecodedOperand& destination = m_operands[0];
    if (destination.type == ZYDIS_OPERAND_TYPE_MEMORY) {
        storeTo(destination, known, value);
        return Step::On;
    }
    // Popping the stack pointer takes the word as it is.
    return assign(destination, known, value) ? Step::On : Step::GivenUp;
}

Step Way::leave() {
    if (!m_registers.has(kRbp))
        return Step::GivenUp;
    const uint64_t record = m_registers.framePointer();
    uint64_t link = 0;
    if (load(record, link))
        m_registers.set(kRbp, link);
    else
        m_registers.forget(kRbp);
    m_registers.set(kRsp, record + 8);
    return Step::On;
}

Step Way::move() {
    const ZydisDecodedOperand& destination = m_operands[0];
    const ZydisDecodedOperand& source = m_operands[1];
    uint64_t value = 0;
    const bool known =
        m_instruction.mnemonic == ZYDIS_MNEMONIC_LEA ? addressOf(source, value) : operandValue(source, value);
    // A narrower value widened with its sign.
    const bool signExtended =
        m_instruction.mnemonic == ZYDIS_MNEMONIC_MOVSX || m_instruction.mnemonic == ZYDIS_MNEMONIC_MOVSXD;
    if (signExtended && source.size < 64) {
        const uint64_t sign = uint64_t{1} << (source.size - 1);
        value = ((value & ((sign << 1) - 1)) ^ sign) - sign;
    }
    if (destination.type == ZYDIS_OPERAND_TYPE_MEMORY) {
        storeTo(destination, known, value);
        return Step::On;
    }
    return assign(destination, known, value) ? Step::On : Step::GivenUp;
}

Step Way::arithmetic() {
    const ZydisDecodedOperand& destination = m_operands[0];
    const ZydisDecodedOperand& source = m_operands[1];
    if (destination.type != ZYDIS_OPERAND_TYPE_REGISTER)
        return written() ? Step::On : Step::GivenUp;
    uint64_t left = 0;
    uint64_t right = 0;
    const bool sameRegister =
        source.type == ZYDIS_OPERAND_TYPE_REGISTER && source.reg.value == destination.reg.value;
    if (m_instruction.mnemonic == ZYDIS_MNEMONIC_XOR && sameRegister)
        return assign(destination, true, 0) ? Step::On : Step::GivenUp;
    const bool known = operandValue(destination, left) && operandValue(source, right);
    uint64_t result = 0;
    switch (m_instruction.mnemonic) {
    case ZYDIS_MNEMONIC_ADD:
        result = left + right;
        break;
    case ZYDIS_MNEMONIC_SUB:
        result = left - right;
        break;
    case ZYDIS_MNEMONIC_AND:
        result = left & right;
        break;
    default:
        result = left ^ right;
        break;
    }
    return assign(destination, known, result) ? Step::On : Step::GivenUp;
}

bool Way::written() {
    for (uint8_t k = 0; k < m_instruction.operand_count; ++k) {
        const ZydisDecodedOperand& operand = m_operands[k];
        if ((operand.actions & ZYDIS_OPERAND_ACTION_MASK_WRITE) == 0)
            continue;
        if (operand.type == ZYDIS_OPERAND_TYPE_REGISTER) {
            const int number = numberOf(operand.reg.value);
            if (number == kRsp)
                return false;
            if (number >= 0)
                m_registers.forget(number);
            continue;
        }
        uint64_t address = 0;
        if (operand.type != ZYDIS_OPERAND_TYPE_MEMORY || !addressOf(operand, address))
            continue;
        // A repeated string store writes as many elements as rcx counts, upward.
        uint64_t count = 1;
        const bool repeated = (m_instruction.attributes &
                               (ZYDIS_ATTRIB_HAS_REP | ZYDIS_ATTRIB_HAS_REPE | ZYDIS_ATTRIB_HAS_REPNE)) != 0;
        if (repeated && !(m_registers.has(kRcx) && m_registers.values[kRcx] < kFrameReach))
            count = kFrameReach;
        else if (repeated)
            count = m_registers.values[kRcx];
        store(address, count * (operand.size / 8), false, 0);
    }
    return true;
}

bool Way::relativeTarget(uint64_t& target) const {
    const ZydisDecodedOperand& operand = m_operands[0];
    if (m_instruction.operand_count_visible == 0 || operand.type != ZYDIS_OPERAND_TYPE_IMMEDIATE ||
        !operand.imm.is_relative)
        return false;
    target = m_next + static_cast<uint64_t>(operand.imm.value.s);
    return true;
}

bool Way::jumpTarget(uint64_t& target) {
    const ZydisDecodedOperand& operand = m_operands[0];
    return (operand.type == ZYDIS_OPERAND_TYPE_REGISTER ||
            (operand.type == ZYDIS_OPERAND_TYPE_MEMORY && operand.size == 64)) &&
           operandValue(operand, target);
}

// The value of a 64- or 32-bit general-purpose register, when known.
bool Way::registerValue(ZydisRegister reg, uint64_t& value) const {
    const int number = numberOf(reg);
    const ZyanU16 width = ZydisRegisterGetWidth(ZYDIS_MACHINE_MODE_LONG_64, reg);
    if (number < 0 || !m_registers.has(number) || (width != 64 && width != 32))
        return false;
    value = width == 64 ? m_registers.values[number] : m_registers.values[number] & UINT32_MAX;
    return true;
}

// The address a memory operand names, when every register it is made of is known; none for the thread's
// own data (fs, gs), which is no stack.
bool Way::addressOf(const ZydisDecodedOperand& operand, uint64_t& address) const {
    const ZydisDecodedOperandMem& memory = operand.mem;
    if ((memory.type != ZYDIS_MEMOP_TYPE_MEM && memory.type != ZYDIS_MEMOP_TYPE_AGEN) ||
        memory.segment == ZYDIS_REGISTER_FS || memory.segment == ZYDIS_REGISTER_GS)
        return false;
    uint64_t base = 0;
    uint64_t index = 0;
    if (memory.base == ZYDIS_REGISTER_RIP)
        base = m_next;
    else if (memory.base != ZYDIS_REGISTER_NONE && !registerValue(memory.base, base))
        return false;
    if (memory.index != ZYDIS_REGISTER_NONE && !registerValue(memory.index, index))
        return false;
    address = base + index * memory.scale + static_cast<uint64_t>(memory.disp.value);
    if (m_instruction.address_width == 32)
        address &= UINT32_MAX;
    return true;
}

// The value an operand reads, when known: a register's, an immediate (sign-extended) or memory's.
bool Way::operandValue(const ZydisDecodedOperand& operand, uint64_t& value) {
    switch (operand.type) {
    case ZYDIS_OPERAND_TYPE_REGISTER:
        return registerValue(operand.reg.value, value);
    case ZYDIS_OPERAND_TYPE_IMMEDIATE:
        value = operand.imm.value.u;
        return true;
    case ZYDIS_OPERAND_TYPE_MEMORY: {
        uint64_t address = 0;
        return operand.mem.type == ZYDIS_MEMOP_TYPE_MEM && addressOf(operand, address) &&
               read(address, operand.size / 8, value);
    }
    default:
        return false;
    }
}

bool Way::read(uint64_t address, uint64_t size, uint64_t& value) {
    if (size == 0 || size > sizeof value)
        return false;
    if (!onStack(address)) {
        value = 0;
        return m_memory.read(address, &value, size);
    }
    if (!load(address, value))
        return false;
    if (size < sizeof value)
        value &= (uint64_t{1} << (size * 8)) - 1;
    return true;
}

bool Way::assign(const ZydisDecodedOperand& destination, bool known, uint64_t value) {
    const int number = numberOf(destination.reg.value);
    if (destination.type != ZYDIS_OPERAND_TYPE_REGISTER || number < 0)
        return true;
    // A 32-bit result clears the register's upper half; a narrower one leaves it.
    if (known && destination.size == 64)
        m_registers.set(number, value);
    else if (known && destination.size == 32)
        m_registers.set(number, value & UINT32_MAX);
    else
        m_registers.forget(number);
    return m_registers.has(kRsp);
}

void Way::store(uint64_t address, uint64_t size, bool known, uint64_t value) {
    if (!onStack(address) || size == 0)
        return;
    if (m_storeCount < kStoreLimit) {
        m_stores[m_storeCount++] = {address, value, size, known && size == 8};
        return;
    }
    m_changedLow = std::min(m_changedLow, address);
    m_changedHigh = std::max(m_changedHigh, address + std::min(size, 2 * kFrameReach));
}

void Way::storeTo(const ZydisDecodedOperand& destination, bool known, uint64_t value) {
    uint64_t address = 0;
    if (addressOf(destination, address))
        store(address, destination.size / 8, known, value);
}

// The stack word at `address` where the way stands, when known: as the way's latest store that touches
// it left it, else as the frame left it on its side of its stack pointer.
bool Way::load(uint64_t address, uint64_t& value) {
    if (!onStack(address) || (address < m_changedHigh && address + 8 > m_changedLow))
        return false;
    for (int k = m_storeCount - 1; k >= 0; --k) {
        const Store& stored = m_stores[k];
        if (stored.address >= address + 8 || address >= stored.address + stored.size)
            continue;
        if (stored.address != address || !stored.known)
            return false;
        value = stored.value;
        return true;
    }
    return address + kRedZone >= m_start && m_memory.read(address, &value, sizeof value);
}

// Moves `choices` on from a way that came to nothing after meeting `met` branches to the next way in
// order, not branching first: the last branch the way met and did not take is taken, those before it go
// as they went, and those after it do not branch. False when every way has been tried.
bool nextWay(CLGWayChoices& choices, int met) {
    int last = met - 1;
    while (choices.count > 0 && choices.taken[choices.count - 1] > last)
        --choices.count;
    for (; choices.count > 0 && choices.taken[choices.count - 1] == last; --last)
        --choices.count;
    if (last < 0 || choices.count == kCLGWayLimit)
        return false;
    choices.taken[choices.count++] = static_cast<uint16_t>(last);
    return true;
}

CLGFollowing::Followed& followedFrom(CLGFollowing& following, uint64_t pc) {
    return following.followed[(pc ^ pc >> 12) % kCLGFollowedLimit];
}

// The process's own memory, where the return of a function of its own returns anywhere.
class OwnMemory final : public CLGFrameMemory {
public:
    bool read(uint64_t address, void* bytes, size_t length) override {
        memcpy(bytes, reinterpret_cast<const void*>(address), length);
        return true;
    }
    bool returnsTo(uint64_t) override { return true; }
};

} // namespace

void CLGFollowingStart(CLGFollowing& following, uint64_t steps) {
    following.stepsLeft = steps;
    for (CLGFollowing::Followed& followed : following.followed) {
        followed.pc = 0;
        followed.found = false;
    }
}

bool CLGFollowToReturn(uint64_t pc, const CLGFrameRegisters& frame, CLGFrameMemory& memory,
                       CLGFollowing& following, CLGFunctionReturn& found) {
    if (!frame.has(kRsp))
        return false;
    CLGFollowing::Followed& followed = followedFrom(following, pc);
    if (followed.pc == pc) {
        if (!followed.found || Way(frame, memory, followed.way, following.stepsLeft).follow(pc, found))
            return followed.found;
    }
    CLGWayChoices choices;
    choices.count = 0;
    for (int tried = 0; tried < kCLGWayLimit; ++tried) {
        Way way(frame, memory, choices, following.stepsLeft);
        if (way.follow(pc, found)) {
            followed = {pc, true, choices};
            return true;
        }
        // A way cut short by the budget says nothing of the code.
        if (following.stepsLeft == 0)
            return false;
        if (!nextWay(choices, way.branches()))
            break;
    }
    followed.pc = pc;
    followed.found = false;
    return false;
}

void CLGFollowToReturnPrepare() {
    // mov %rsp, %rax; ret: a register read and one written, and a return.
    static constexpr uint8_t kCode[2 * ZYDIS_MAX_INSTRUCTION_LENGTH] = {0x48, 0x89, 0xe0, 0xc3};
    uint64_t stack = 0;
    CLGFrameRegisters frame{};
    frame.set(CLGFrameRegisters::kRsp, reinterpret_cast<uint64_t>(&stack));
    OwnMemory memory;
    const auto following = std::make_unique_for_overwrite<CLGFollowing>();
    CLGFollowingStart(*following, kStepLimit);
    CLGFunctionReturn found;
    CLGFollowToReturn(reinterpret_cast<uint64_t>(kCode), frame, memory, *following, found);
}

} // namespace zm
