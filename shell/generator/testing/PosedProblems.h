#pragma once

// The generators behind every problem the progress store poses, with the way each is solved, and
// a seeded draw of one problem: shared by the solvability test and the solver's benchmark.

#include "platform/core/Random.h"
#include "shell/generator/ProblemGenerator.h"
#include "shell/topics/TopicIdentifiers.h"

#include <cstdint>
#include <string_view>

namespace zm::testing {

struct PosedGenerator {
    const char* name;
    ExprPtr (*generate)();
    // Factors problems are split by factor steps until factorised, not searched.
    bool factors;
    // Where the game poses them.
    std::string_view topic;
    std::string_view difficulty;
};

// By topic and difficulty. The master exponents problems (x^a * x^b, x^a / x^b) are not among
// them: a tap on their operator opens the exponents playground, which does the work that no step
// of the model does alone.
inline constexpr PosedGenerator kPosedGenerators[] = {
    {"getSimplifyAddition", ProblemGenerator::getSimplifyAddition, false, AlgebraTopicCommutation,
     AlgebraDifficultyNovice},
    {"getSimplifyNegatives", ProblemGenerator::getSimplifyNegatives, false, AlgebraTopicCommutation,
     AlgebraDifficultyMaster},
    {"getSimplifyMultiplication", ProblemGenerator::getSimplifyMultiplication, false, AlgebraTopicCommutation,
     AlgebraDifficultyMaster},
    {"getSimplifyLikeTerms3Elements", ProblemGenerator::getSimplifyLikeTerms3Elements, false,
     AlgebraTopicLikeTerms, AlgebraDifficultyNovice},
    {"getSimplifyLikeTerms4Elements", ProblemGenerator::getSimplifyLikeTerms4Elements, false,
     AlgebraTopicLikeTerms, AlgebraDifficultyMaster},
    {"getSimplifyLikeTerms5Elements", ProblemGenerator::getSimplifyLikeTerms5Elements, false,
     AlgebraTopicLikeTerms, AlgebraDifficultyMaster},
    {"getSimplifyOrderOfOperations", ProblemGenerator::getSimplifyOrderOfOperations, false,
     AlgebraTopicOrderOfOperations, AlgebraDifficultyNovice},
    {"getSimplifyOrderOfOperations2Elements", ProblemGenerator::getSimplifyOrderOfOperations2Elements, false,
     AlgebraTopicOrderOfOperations, AlgebraDifficultyMaster},
    {"getFactorizePairs", ProblemGenerator::getFactorizePairs, true, AlgebraTopicFactorization,
     AlgebraDifficultyNovice},
    {"getFactorizeReplacement", ProblemGenerator::getFactorizeReplacement, true, AlgebraTopicFactorization,
     AlgebraDifficultyMaster},
    {"getEliminateEqualsOne", ProblemGenerator::getEliminateEqualsOne, false, AlgebraTopicElimination,
     AlgebraDifficultyNovice},
    {"getEliminateCrossOut", ProblemGenerator::getEliminateCrossOut, false, AlgebraTopicElimination,
     AlgebraDifficultyNovice},
    {"getEliminateDivision", ProblemGenerator::getEliminateDivision, false, AlgebraTopicElimination,
     AlgebraDifficultyMaster},
    {"getEliminateProductsOnly", ProblemGenerator::getEliminateProductsOnly, false, AlgebraTopicElimination,
     AlgebraDifficultyMaster},
    {"getSolveIsolate", ProblemGenerator::getSolveIsolate, false, AlgebraTopicEquations,
     AlgebraDifficultyNovice},
    {"getSolveAdvanced", ProblemGenerator::getSolveAdvanced, false, AlgebraTopicEquations,
     AlgebraDifficultyMaster},
    {"getDistribution", ProblemGenerator::getDistribution, false, AlgebraTopicDistribution,
     AlgebraDifficultyNovice},
    {"getDistAdvanced", ProblemGenerator::getDistAdvanced, false, AlgebraTopicDistribution,
     AlgebraDifficultyMaster},
    {"getExponentLikeTerms", ProblemGenerator::getExponentLikeTerms, false, AlgebraTopicExponents,
     AlgebraDifficultyNovice},
};

// The master exponents problems, which help works in the exponents playground.
inline constexpr PosedGenerator kPosedExponentsMaster[] = {
    {"getExponentProduct", ProblemGenerator::getExponentProduct, false, AlgebraTopicExponents,
     AlgebraDifficultyMaster},
    {"getExponentQuotient", ProblemGenerator::getExponentQuotient, false, AlgebraTopicExponents,
     AlgebraDifficultyMaster},
};

// The problem `generator` poses with the process's draws and the shuffle's sequence both seeded.
inline ExprPtr posedProblem(const PosedGenerator& generator, uint64_t seed) {
    core::ScopedRandomSource draws(core::makeSeededRandom(seed));
    core::cRandom().seed(static_cast<uint32_t>(seed));
    return generator.generate();
}

} // namespace zm::testing
