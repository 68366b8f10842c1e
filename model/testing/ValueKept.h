#pragma once

// Whether a change of an expression keeps its value, or an equation's solutions, at sampled points,
// with the evaluator as a parameter: the model's own (Evaluate.h) or the math parser's.

#include "model/ExprEquation.h"
#include "model/testing/Evaluate.h"

#include <cmath>
#include <functional>
#include <span>

namespace zm::testing {

// The value of an expression (never an equation) at a point.
using Oracle = std::function<double(const Expr&, const Point&)>;

inline const Point kPoints[] = {{{"x", 0.73}, {"y", 1.91}},
                                {{"x", 1.37}, {"y", 0.58}},
                                {{"x", 2.29}, {"y", 1.13}},
                                {{"x", 0.91}, {"y", 2.71}}};

inline bool usable(double value) {
    return std::isfinite(value) && std::abs(value) < 1e12;
}

// Whether `after` keeps the value of `before` (or, for equations, its solutions: the sides'
// difference or their ratio stays the same) at every one of `points` where both can be evaluated.
inline bool valueKept(const Oracle& evaluate, const Expr& before, const Expr& after,
                      std::span<const Point> points = kPoints) {
    auto* equationBefore = dynamic_cast<const ExprEquation*>(&before);
    auto* equationAfter = dynamic_cast<const ExprEquation*>(&after);
    if (!equationBefore) {
        for (const Point& point : points) {
            const double a = evaluate(before, point), b = evaluate(after, point);
            if (usable(a) && usable(b) && !nearlyEqual(a, b))
                return false;
        }
        return !equationAfter;
    }
    if (!equationAfter)
        return false;
    bool differenceKept = true, ratioKept = true;
    for (const Point& point : points) {
        const double lb = evaluate(*equationBefore->firstExpr(), point),
                     rb = evaluate(*equationBefore->secondExpr(), point);
        const double la = evaluate(*equationAfter->firstExpr(), point),
                     ra = evaluate(*equationAfter->secondExpr(), point);
        if (!usable(lb) || !usable(rb) || !usable(la) || !usable(ra))
            continue;
        differenceKept = differenceKept && nearlyEqual(lb - rb, la - ra);
        // Over a zero side, scaling the other side keeps the solutions when it keeps its zeros.
        const bool zeroSides = nearlyEqual(rb, 0) && nearlyEqual(ra, 0);
        const bool scaled = zeroSides
                                ? nearlyEqual(lb, 0) == nearlyEqual(la, 0)
                                : !nearlyEqual(rb, 0) && !nearlyEqual(ra, 0) && nearlyEqual(lb / rb, la / ra);
        ratioKept = ratioKept && scaled;
    }
    return differenceKept || ratioKept;
}

} // namespace zm::testing
