/*
 * Turns fuzzer bytes into an expression tree and a run of steps on it, aborting the process as
 * soon as a tree comes out malformed. Choices hands out bounded numbers from the byte stream,
 * which fuzzedTerm and fuzzedExpr spend to build terms, sums, products and quotients to a fixed
 * depth. playFuzzedMoves then picks one candidate step per round, applies it, and also exercises
 * the tree's queries, simplification and, now and then, the solver.
 */
#pragma once

#include "model/ExprProduct.h"
#include "model/ExprSum.h"
#include "model/solver/SolverNode.h"
#include "model/steps/StepReplace.h"
#include "model/steps/StepSubstitute.h"
#include "model/testing/RecordingBaggage.h"
#include "model/testing/StepCandidates.h"
#include "model/testing/TreeInvariants.h"

#include <cstdio>
#include <cstdlib>

namespace zm::testing {

// Reads choices from fuzzer input; an exhausted input keeps answering 0.
class Choices {
public:
    Choices(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size) {}

    // Reads up to two bytes big-endian, so the value is at most 65535 before the modulo; bytes
    // 0x01 0x02 with bound 100 give 258 % 100 = 58, and bound 0 gives 0 without reading.
    uint32_t below(uint32_t bound) {
        if (bound == 0)
            return 0;
        uint32_t value = 0;
        for (int i = 0; i < 2 && m_offset < m_size; ++i)
            value = (value << 8) | m_data[m_offset++];
        return value % bound;
    }
    bool exhausted() const { return m_offset >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

inline ExprPtr fuzzedTerm(Choices& in) {
    // num is listed twice so it is drawn twice as often as each other name.
    static const char* const names[] = {"num", "num", "x", "y", "null"};
    // Now and then any 32-bit value, to reach the limits of the coefficient arithmetic.
    const uint32_t raw = in.below(4) == 0 ? in.below(65536) * 65536u + in.below(65536) : in.below(21);
    // The unsigned subtraction wraps and the cast gives the signed value, so raw 0 to 20 maps to
    // -10 to 10, raw 3 giving -7.
    const auto coef = static_cast<int32_t>(raw - 10u);
    // The exponent ranges from -1 to 3.
    return ExprSoloist::soloWithCoef(coef, names[in.below(5)], static_cast<int32_t>(in.below(5)) - 1);
}

inline ExprPtr fuzzedExpr(Choices& in, int depth) {
    // Zero depth and used-up input both end in a leaf, so the tree stays finite either way.
    if (depth <= 0 || in.exhausted())
        return fuzzedTerm(in);
    std::vector<ExprPtr> members;
    // 0 gives a leaf, 1 to 3 a sum or product of 2 to 4 members, 4 a quotient.
    switch (in.below(5)) {
    case 0:
        return fuzzedTerm(in);
    case 1:
    case 2:
    case 3: {
        for (uint32_t i = 0, n = 2 + in.below(3); i < n; ++i)
            members.push_back(fuzzedExpr(in, depth - 1));
        return in.below(2) == 0 ? ExprPtr(ExprSum::sumWithArray(members))
                                : ExprPtr(ExprProduct::productWithArray(members));
    }
    default:
        return ExprQuotient::quotientWithNumer(fuzzedExpr(in, depth - 1), fuzzedExpr(in, depth - 1));
    }
}

// Aborts rather than failing softly, so the fuzzer records the input as a crash.
inline void expectWellFormed(const Expr& tree, const char* after) {
    const std::string fault = treeFault(tree);
    if (!fault.empty()) {
        std::fprintf(stderr, "malformed tree after %s: %s\n", after, fault.c_str());
        std::abort();
    }
}

// Plays moves on `root` as the input chooses: any basic or factor step, both sides, replacement,
// substitution, failure, the goal tests, copies and, now and then, the solver. Aborts when a tree
// comes out malformed.
inline void playFuzzedMoves(ExprPtr root, Choices& in) {
    expectWellFormed(*root, "building");
    // At most 24 moves, ending early once the input runs out.
    for (int move = 0; move < 24 && !in.exhausted(); ++move) {
        std::vector<StepPtr> steps = basicStepCandidates(root);
        const auto factorSteps = factorStepCandidates(root);
        steps.insert(steps.end(), factorSteps.begin(), factorSteps.end());
        const auto solos = root->getSolos();
        // The fountain step is offered only when the root is exactly an equation, with a fuzzed
        // expression and a choice from 0 to 3.
        if (auto equation = asExactly<ExprEquation>(root))
            steps.push_back(std::make_shared<StepEuclideanFountain>(equation, fuzzedExpr(in, 1),
                                                                    static_cast<int32_t>(in.below(4))));
        // Replace and fail steps need a solo to point at, so these three join the candidates only
        // when the tree has one.
        if (!solos.empty()) {
            const ExprPtr picked = solos[in.below(static_cast<uint32_t>(solos.size()))];
            steps.push_back(std::make_shared<StepReplace>(std::vector<ExprPtr>{picked},
                                                          std::vector<ExprPtr>{fuzzedExpr(in, 1)}));
            steps.push_back(std::make_shared<StepSubstituteVar>("x", fuzzedExpr(in, 1)));
            steps.push_back(std::make_shared<StepFail>(std::vector<ExprPtr>{picked}));
        }
        const StepPtr step = steps.empty() ? nullptr : steps[in.below(static_cast<uint32_t>(steps.size()))];
        if (step) {
            RecordingBaggage bag;
            // Applied once to a copy, result discarded, then to the real tree, so both paths run
            // each round.
            applyToIdCopy(*step, *root);
            // Baggage is passed half the time, so recording and non-recording paths are both
            // exercised.
            ExprPtr next = step->applyToExpr(root, in.below(2) == 0 ? &bag : nullptr);
            // A null result keeps the previous root.
            if (next)
                root = next;
            expectWellFormed(*root, step->description().c_str());
        }
        // Called only to exercise them; their results are discarded.
        root->isSimplified();
        root->isFactorized();
        root->getSizeApproxString();
        if (ExprPtr simplified = root->getSimplifiedExpr())
            expectWellFormed(*simplified, "simplifying");
        // One round in sixteen asks the solver for a next step, with 3 as its argument.
        if (in.below(16) == 0)
            SolverNode::findNextStepForExpr(root, 3);
    }
}

// Builds a tree from the input, then plays the moves the rest of the input chooses.
inline void playFuzzedSteps(const uint8_t* data, size_t size) {
    Choices in(data, size);
    // A tree up to depth 4, made half the time into the left side of an equation.
    ExprPtr root = fuzzedExpr(in, 4);
    if (in.below(2) == 0)
        root = ExprEquation::equationWithLeft(root, fuzzedExpr(in, 2));
    playFuzzedMoves(root, in);
}

} // namespace zm::testing
