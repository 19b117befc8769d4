// Hand-worked layouts for the Cassowary layout solver (UIKit/Solver).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "Platform/UIKit/Solver/LayoutSolver.h"

namespace SolverTests {

using namespace vxsolver;

namespace {

constexpr double kTol = 1e-6;

struct Frame {
  SolverVariable x, y, w, h;
  explicit Frame(const std::string& n) : x(n + ".x"), y(n + ".y"), w(n + ".w"), h(n + ".h") {}
  LinearExpression trailing() const { return x + w; }
  LinearExpression centerY() const { return y + 0.5 * h; }
};

}  // namespace

TEST(SolverTests, ExpressionsAndIdentity) {
  SolverVariable x("x"), y("y");
  SolverVariable xCopy = x;
  EXPECT_TRUE(x == xCopy);
  EXPECT_FALSE(x == SolverVariable("x"));  // same name, different variable

  LinearExpression e = x + 2 * y - 10 + x;
  EXPECT_EQ(e.terms().size(), 3u);
  LinearExpression r = e.reduced();
  ASSERT_EQ(r.terms().size(), 2u);
  EXPECT_DOUBLE_EQ(r.terms()[0].coefficient, 2.0);
  EXPECT_DOUBLE_EQ(r.constant(), -10.0);
  x.setValue(1);
  y.setValue(3);
  EXPECT_DOUBLE_EQ(e.value(), 1 + 6 - 10 + 1);
  EXPECT_EQ(ge(x + 2 * y, 10, Strength(750)).description(), "x + 2*y - 10 >= 0 (priority 750)");

  EXPECT_TRUE(Strength::required().isRequired());
  EXPECT_TRUE(Strength(5000).isRequired());
  EXPECT_LT(Strength(250), Strength(251));
  EXPECT_LT(Strength(999), Strength::required());
  EXPECT_DOUBLE_EQ(Strength(-3).priority(), 1.0);
}

TEST(SolverTests, EqualitiesChain) {
  LayoutSolver solver;
  SolverVariable a("a"), b("b"), c("c"), d("d");
  solver.addConstraint(eq(a, 10));
  solver.addConstraint(eq(b, a + 20));   // 30
  solver.addConstraint(eq(c, 2 * b));    // 60
  solver.addConstraint(eq(d + c, 100));  // 40
  solver.updateVariables();
  EXPECT_NEAR(a.value(), 10, kTol);
  EXPECT_NEAR(b.value(), 30, kTol);
  EXPECT_NEAR(c.value(), 60, kTol);
  EXPECT_NEAR(d.value(), 40, kTol);
  EXPECT_EQ(solver.constraintCount(), 4u);
}

TEST(SolverTests, HandWorkedTwoViewLayout) {
  // |-10-[a]-10-[b]-10-| in a 330-wide container, a twice as wide as b,
  // b 44 high and centred vertically in a 250-high container.
  // 10 + 2bw + 10 + bw + 10 = 330  =>  bw = 100, aw = 200, b.x = 220.
  LayoutSolver solver;
  Frame container("container"), a("a"), b("b");
  for (const auto& cn :
       {eq(container.x, 0), eq(container.y, 0), eq(container.w, 330), eq(container.h, 250), eq(a.x, container.x + 10),
        eq(b.x, a.trailing() + 10), eq(b.trailing(), container.trailing() - 10), eq(a.w, 2 * b.w), eq(b.h, 44),
        eq(b.centerY(), container.centerY()), eq(a.y, b.y), eq(a.h, b.h)}) {
    solver.addConstraint(cn);
  }
  solver.updateVariables();
  EXPECT_NEAR(a.x.value(), 10, kTol);
  EXPECT_NEAR(a.w.value(), 200, kTol);
  EXPECT_NEAR(b.x.value(), 220, kTol);
  EXPECT_NEAR(b.w.value(), 100, kTol);
  EXPECT_NEAR(b.y.value(), 103, kTol);
  EXPECT_NEAR(a.y.value(), 103, kTol);
}

TEST(SolverTests, InequalityThatBindsAndOneThatDoesNot) {
  LayoutSolver solver;
  SolverVariable w("w"), h("h");
  solver.addConstraint(eq(w, 50, Strength::defaultLow()));
  solver.addConstraint(eq(h, 50, Strength::defaultLow()));
  auto minW = ge(w, 100);  // binds: pushes w off its preference
  auto maxH = le(h, 200);  // slack: h keeps its preference
  solver.addConstraint(minW);
  solver.addConstraint(maxH);
  solver.updateVariables();
  EXPECT_NEAR(w.value(), 100, kTol);
  EXPECT_NEAR(h.value(), 50, kTol);

  solver.removeConstraint(minW);
  solver.updateVariables();
  EXPECT_NEAR(w.value(), 50, kTol);
}

TEST(SolverTests, StrongerPriorityWinsStrictly) {
  LayoutSolver solver;
  SolverVariable x("x");
  auto weak = eq(x, 10, Strength(250));
  auto strong = eq(x, 20, Strength(750));
  solver.addConstraint(weak);
  solver.addConstraint(strong);
  solver.updateVariables();
  EXPECT_NEAR(x.value(), 20, kTol);
  solver.removeConstraint(strong);
  solver.updateVariables();
  EXPECT_NEAR(x.value(), 10, kTol);

  // Priorities are levels, not weights: one at 251 beats three at 250, and
  // even weight 1000 inside 250 does not outvote 251.
  LayoutSolver levels;
  SolverVariable y("y");
  levels.addConstraint(eq(y, 0, Strength(251)));
  for (int i = 0; i < 3; ++i) { levels.addConstraint(eq(y, 10, Strength(250))); }
  levels.addConstraint(eq(2 * y, 20, Strength(250, 1000)));
  levels.updateVariables();
  EXPECT_NEAR(y.value(), 0, kTol);
}

TEST(SolverTests, RequiredConflictThrowsAndLeavesStateIntact) {
  LayoutSolver solver;
  SolverVariable x("x"), y("y");
  auto pin = eq(x, 10);
  solver.addConstraint(pin);
  solver.addConstraint(eq(y, x + 5));
  solver.addConstraint(ge(y, 0));
  solver.addConstraint(eq(y, 100, Strength::defaultLow()));
  const std::string before = solver.debugDescription();

  auto clash = eq(x, 20);
  EXPECT_THROW(solver.addConstraint(clash), UnsatisfiableConstraint);
  auto tooBig = ge(y, 50);  // y = 15 is forced: phase one must fail and roll back
  try {
    solver.addConstraint(tooBig);
    FAIL() << "expected UnsatisfiableConstraint";
  } catch (const UnsatisfiableConstraint& e) { EXPECT_TRUE(e.constraint() == tooBig); }
  EXPECT_THROW(solver.addConstraint(le(y + x, 10)), UnsatisfiableConstraint);
  EXPECT_FALSE(solver.hasConstraint(clash));
  EXPECT_FALSE(solver.hasConstraint(tooBig));
  EXPECT_EQ(solver.constraintCount(), 4u);
  EXPECT_EQ(solver.debugDescription(), before);
  solver.updateVariables();
  EXPECT_NEAR(x.value(), 10, kTol);
  EXPECT_NEAR(y.value(), 15, kTol);

  // Still fully usable: without the pin the same constraint is fine.
  solver.removeConstraint(pin);
  solver.addConstraint(tooBig);
  solver.updateVariables();
  EXPECT_NEAR(y.value(), 100, kTol);
  EXPECT_NEAR(x.value(), 95, kTol);
}

TEST(SolverTests, DuplicateAndUnknownConstraints) {
  LayoutSolver solver;
  SolverVariable x("x");
  auto c = eq(x, 1);
  solver.addConstraint(c);
  EXPECT_THROW(solver.addConstraint(c), DuplicateConstraint);
  solver.removeConstraint(c);
  EXPECT_THROW(solver.removeConstraint(c), UnknownConstraint);
  EXPECT_FALSE(solver.hasConstraint(c));
}

TEST(SolverTests, RemoveAndReAdd) {
  LayoutSolver solver;
  SolverVariable x("x"), y("y");
  auto sum = eq(x + y, 100);
  auto pinX = eq(x, 30);
  solver.addConstraint(sum);
  solver.addConstraint(pinX);
  for (int round = 0; round < 3; ++round) {
    solver.updateVariables();
    EXPECT_NEAR(y.value(), 70, kTol);
    solver.removeConstraint(sum);
    solver.addConstraint(eq(y, 5, Strength::defaultLow()));
    solver.addConstraint(sum);
    solver.updateVariables();
    EXPECT_NEAR(y.value(), 70, kTol);  // required sum beats the weak y == 5
    solver.removeConstraint(pinX);
    solver.updateVariables();
    EXPECT_NEAR(y.value(), 5, kTol);
    EXPECT_NEAR(x.value(), 95, kTol);
    solver.addConstraint(pinX);
  }
}

TEST(SolverTests, EditVariableSuggest) {
  LayoutSolver solver;
  Frame a("a"), b("b");
  solver.addConstraint(eq(a.w, 100));
  solver.addConstraint(eq(b.x, a.trailing() + 8));
  solver.addConstraint(eq(b.w, a.w));
  solver.addConstraint(le(b.trailing(), 400));  // clamps the drag

  a.x.setValue(20);
  solver.addEditVariable(a.x, Strength(999));
  solver.updateVariables();
  EXPECT_NEAR(b.x.value(), 128, kTol);

  solver.suggestValue(a.x, 50);
  solver.updateVariables();
  EXPECT_NEAR(a.x.value(), 50, kTol);
  EXPECT_NEAR(b.x.value(), 158, kTol);

  solver.suggestValue(a.x, 300);  // would put b's trailing at 508
  solver.updateVariables();
  EXPECT_NEAR(b.x.value() + b.w.value(), 400, kTol);
  EXPECT_NEAR(a.x.value(), 192, kTol);

  solver.suggestValue(a.x, 0);
  solver.updateVariables();
  EXPECT_NEAR(b.x.value(), 108, kTol);

  EXPECT_THROW(solver.addEditVariable(a.x), DuplicateEditVariable);
  EXPECT_THROW(solver.addEditVariable(b.x, Strength::required()), BadRequiredStrength);
  EXPECT_THROW(solver.suggestValue(b.x, 1), UnknownEditVariable);
  solver.removeEditVariable(a.x);
  EXPECT_FALSE(solver.hasEditVariable(a.x));
  EXPECT_THROW(solver.removeEditVariable(a.x), UnknownEditVariable);
}

TEST(SolverTests, RemovesTheIdenticalObjectNotAnEqualOne) {
  LayoutSolver solver;
  SolverVariable x("x");
  auto first = eq(x, 10);
  auto lookalike = eq(x, 10);  // equal by value, another constraint
  solver.addConstraint(first);
  EXPECT_THROW(solver.removeConstraint(lookalike), UnknownConstraint);
  EXPECT_TRUE(solver.hasConstraint(first));

  solver.addConstraint(lookalike);  // redundant but consistent: accepted
  solver.addConstraint(eq(x, 50, Strength::defaultHigh()));
  solver.removeConstraint(first);
  solver.updateVariables();
  EXPECT_NEAR(x.value(), 10, kTol);  // the look-alike still holds x
  EXPECT_TRUE(solver.hasConstraint(lookalike));
  solver.removeConstraint(lookalike);
  solver.updateVariables();
  EXPECT_NEAR(x.value(), 50, kTol);
}

TEST(SolverTests, LookAlikeTakesOverAfterPhaseOne) {
  // Found by fuzzing: `a` goes in through the artificial variable (v4's row
  // holds error terms), `b` is then implied by it; removing `a` must leave
  // `b` enforcing v4 == 33 rather than a row the simplex only keeps >= 0.
  LayoutSolver solver;
  std::vector<SolverVariable> v;
  for (int i = 0; i < 5; ++i) {
    v.emplace_back("v" + std::to_string(i));
    solver.addConstraint(eq(v[i], 3.0 * i, Strength(1 + 0.5 * i)));
  }
  auto other = eq(4 * v[4] + 20, 0);
  solver.addConstraint(other);
  solver.removeConstraint(other);
  auto a = eq(2 * v[4] - 66, 0);
  auto b = eq(2 * v[4] - 66, 0);
  solver.addConstraint(a);
  solver.addConstraint(b);
  solver.removeConstraint(a);
  solver.updateVariables();
  EXPECT_NEAR(v[4].value(), 33, kTol);
  solver.removeConstraint(b);
  solver.updateVariables();
  EXPECT_NEAR(v[4].value(), 12, kTol);
}

TEST(SolverTests, RemoveLinkInLongChain) {
  LayoutSolver solver;
  std::vector<SolverVariable> x;
  std::vector<SolverConstraint> links;
  x.emplace_back("x0");
  solver.addEditVariable(x[0], Strength(999));
  for (int i = 1; i < 120; ++i) {
    x.emplace_back("x" + std::to_string(i));
    links.push_back(eq(x[i], x[i - 1] + 8));
    solver.addConstraint(links.back());
  }
  solver.addConstraint(eq(x[60], 0, Strength::fittingSizeLevel()));  // pulls when loose
  solver.suggestValue(x[0], 100);
  solver.updateVariables();
  EXPECT_NEAR(x[119].value(), 100 + 8 * 119, kTol);

  solver.removeConstraint(links[59]);  // x60 == x59 + 8: x60..x119 come loose
  solver.suggestValue(x[0], 50);
  solver.updateVariables();
  EXPECT_NEAR(x[59].value(), 50 + 8 * 59, kTol);
  EXPECT_NEAR(x[60].value(), 0, kTol);
  EXPECT_NEAR(x[119].value(), 8 * 59, kTol);

  solver.addConstraint(links[59]);
  solver.updateVariables();
  EXPECT_NEAR(x[119].value(), 50 + 8 * 119, kTol);
}

TEST(SolverTests, IncrementalMatchesFreshSolve) {
  // Random add/remove churn over a fixed constraint pool; each state's
  // solution must match a solver built from scratch with the same set.
  std::mt19937 rng(7);
  std::vector<SolverVariable> v;
  for (int i = 0; i < 6; ++i) { v.emplace_back("v" + std::to_string(i)); }
  std::vector<SolverConstraint> pool;
  for (int i = 0; i < 6; ++i) {
    pool.push_back(eq(v[i], 10.0 * i, Strength(100 + 10 * i)));  // unique optimum
    pool.push_back(ge(v[i], 0));
    pool.push_back(le(v[i], 60));
  }
  for (int i = 0; i + 1 < 6; ++i) {
    pool.push_back(ge(v[i + 1], v[i] + 5, Strength(500 + i)));
    pool.push_back(eq(v[i] + v[i + 1], 40, Strength(300 + i)));
  }
  // The weakest levels pin every variable, so each state has one solution.
  auto addStays = [&](LayoutSolver& solver) {
    for (int i = 0; i < 6; ++i) { solver.addConstraint(eq(v[i], 7.0 * i, Strength(1 + i))); }
  };
  LayoutSolver incremental;
  addStays(incremental);
  std::vector<bool> in(pool.size(), false);
  for (int step = 0; step < 200; ++step) {
    std::size_t k = rng() % pool.size();
    if (in[k]) {
      incremental.removeConstraint(pool[k]);
    } else {
      incremental.addConstraint(pool[k]);
    }
    in[k] = !in[k];
    incremental.updateVariables();
    std::vector<double> got;
    for (auto& var : v) { got.push_back(var.value()); }
    LayoutSolver fresh;
    addStays(fresh);
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (in[i]) { fresh.addConstraint(pool[i]); }
    }
    fresh.updateVariables();
    for (std::size_t i = 0; i < v.size(); ++i) {
      ASSERT_NEAR(got[i], v[i].value(), 1e-6) << "step " << step << " var " << i;
    }
  }
}

TEST(SolverTests, BulkRemovalMatchesFreshSolve) {
  // Removing a set at once, one at a time (a small share) or by rebuilding
  // (a large one), leaves the solution a solver built from scratch with
  // what stays would find, the edit variable's last suggestion included.
  std::vector<SolverVariable> v;
  for (int i = 0; i < 8; ++i) { v.emplace_back("v" + std::to_string(i)); }
  std::vector<SolverConstraint> pool;
  for (int i = 0; i < 8; ++i) {
    pool.push_back(eq(v[i], 10.0 * i, Strength(100 + 10 * i)));
    pool.push_back(ge(v[i], 0));
    pool.push_back(le(v[i], 80));
  }
  for (int i = 0; i + 1 < 8; ++i) {
    pool.push_back(ge(v[i + 1], v[i] + 5, Strength(500 + i)));
    pool.push_back(eq(v[i] + v[i + 1], 40, Strength(300 + i)));
    pool.push_back(eq(v[i + 1], v[i] + 3));  // required: shared by many rows
  }
  auto build = [&](LayoutSolver& solver, const std::vector<bool>& in) {
    for (int i = 0; i < 8; ++i) {
      solver.addConstraint(eq(v[i], 7.0 * i, Strength(1 + i)));  // one solution per state
    }
    solver.addEditVariable(v[0], Strength(900));
    for (std::size_t i = 0; i < pool.size(); ++i) {
      if (in[i]) { solver.addConstraint(pool[i]); }
    }
    solver.suggestValue(v[0], 12);
  };
  std::mt19937 rng(11);
  for (std::size_t leavingCount : {std::size_t(1), std::size_t(4), pool.size() / 2, pool.size()}) {
    SCOPED_TRACE("removing " + std::to_string(leavingCount));
    LayoutSolver bulk;
    build(bulk, std::vector<bool>(pool.size(), true));
    std::vector<std::size_t> order(pool.size());
    for (std::size_t i = 0; i < order.size(); ++i) { order[i] = i; }
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<SolverConstraint> leaving;
    std::vector<bool> stays(pool.size(), true);
    for (std::size_t i = 0; i < leavingCount; ++i) {
      leaving.push_back(pool[order[i]]);
      stays[order[i]] = false;
    }
    bulk.removeConstraints(leaving);
    bulk.updateVariables();
    std::vector<double> got;
    for (auto& var : v) { got.push_back(var.value()); }
    EXPECT_EQ(bulk.constraintCount(), 8 + pool.size() - leavingCount);

    LayoutSolver fresh;
    build(fresh, stays);
    fresh.updateVariables();
    for (std::size_t i = 0; i < v.size(); ++i) { ASSERT_NEAR(got[i], v[i].value(), 1e-6) << "var " << i; }
    // The solver goes on from there: a new suggestion and a removal.
    bulk.suggestValue(v[0], 30);
    fresh.suggestValue(v[0], 30);
    if (leavingCount < pool.size()) {
      bulk.removeConstraint(pool[order.back()]);
      fresh.removeConstraint(pool[order.back()]);
    }
    bulk.updateVariables();
    got.clear();
    for (auto& var : v) { got.push_back(var.value()); }
    fresh.updateVariables();
    for (std::size_t i = 0; i < v.size(); ++i) {
      ASSERT_NEAR(got[i], v[i].value(), 1e-6) << "var " << i << " after going on";
    }
  }
}

TEST(SolverTests, BulkRemovalOfAnUnknownOrTwiceListedConstraintChangesNothing) {
  SolverVariable x("x");
  LayoutSolver solver;
  auto pin = eq(x, 10);
  auto floor = ge(x, 0);
  solver.addConstraint(pin);
  solver.addConstraint(floor);
  for (const std::vector<SolverConstraint>& leaving :
       {std::vector<SolverConstraint>{pin, floor, le(x, 5)}, std::vector<SolverConstraint>{pin, floor, pin}}) {
    EXPECT_THROW(solver.removeConstraints(leaving), UnknownConstraint);
    EXPECT_TRUE(solver.hasConstraint(pin));
    EXPECT_TRUE(solver.hasConstraint(floor));
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, kTol);
  }
}

TEST(SolverTests, ARemovalWhosePivotFailsIsCompletedByARebuild) {
  // Solved for x, the steep equality leaves its marker a coefficient of
  // 1e-9, which the solver cannot tell from zero: removing it finds no row
  // to pivot on. The solver builds itself again without it instead.
  LayoutSolver solver;
  SolverVariable x("x"), y("y");
  solver.addConstraint(eq(x, 1, Strength::defaultLow()));
  solver.addConstraint(eq(y, x + 10));
  auto steep = eq(1e9 * x, 5e9);
  solver.addConstraint(steep);
  solver.updateVariables();
  EXPECT_NEAR(y.value(), 15, kTol);

  solver.removeConstraint(steep);
  EXPECT_EQ(solver.recoveryCount(), 1u);
  EXPECT_FALSE(solver.hasConstraint(steep));
  EXPECT_EQ(solver.constraintCount(), 2u);
  solver.updateVariables();
  EXPECT_NEAR(x.value(), 1, kTol);
  EXPECT_NEAR(y.value(), 11, kTol);

  // It goes on as before.
  auto pin = eq(x, 3);
  solver.addConstraint(pin);
  solver.updateVariables();
  EXPECT_NEAR(y.value(), 13, kTol);
  solver.removeConstraint(pin);
  solver.updateVariables();
  EXPECT_NEAR(y.value(), 11, kTol);
}

TEST(SolverTests, LongChurnKeepsTheSolutionAndItsBookkeepingDoesNotGrow) {
  // A column of boxes, each pinned below the previous one, with a
  // height pin that is taken out and put back with a new value again and
  // again (a label whose text changes on every tick): the solution stays
  // a fresh solve's, and what removals leave in the bookkeeping does not
  // pile up with their number.
  constexpr int kBoxes = 40;
  std::vector<Frame> boxes;
  std::vector<SolverConstraint> fixed;
  for (int i = 0; i < kBoxes; ++i) {
    boxes.emplace_back("b" + std::to_string(i));
    fixed.push_back(i ? eq(boxes[i].y, boxes[i - 1].y + boxes[i - 1].h + 4) : eq(boxes[i].y, 0));
    fixed.push_back(eq(boxes[i].x, 10));
    fixed.push_back(eq(boxes[i].w, 100 + i));
    if (i % 7 != 3) { fixed.push_back(eq(boxes[i].h, 20)); }
    fixed.push_back(ge(boxes[i].h, 10, Strength(750)));
  }
  LayoutSolver solver;
  for (const auto& constraint : fixed) { solver.addConstraint(constraint); }
  std::vector<std::optional<SolverConstraint>> pins(kBoxes);
  auto repin = [&](int i, double height) {
    if (pins[i]) { solver.removeConstraint(*pins[i]); }
    pins[i] = eq(boxes[i].h, height);
    solver.addConstraint(*pins[i]);
  };
  for (int i = 3; i < kBoxes; i += 7) { repin(i, 30); }
  std::size_t firstHalfMost = 0, secondHalfMost = 0;
  constexpr int kRounds = 20000;
  for (int round = 0; round < kRounds; ++round) {
    repin(3 + 7 * (round % 5), 30 + round % 11);
    std::size_t& most = round < kRounds / 2 ? firstHalfMost : secondHalfMost;
    most = std::max(most, solver.bookkeepingSize());
    if (round % 4999 == 0) {
      solver.updateVariables();
      std::vector<double> got;
      for (const auto& box : boxes) { got.push_back(box.y.value()); }
      LayoutSolver fresh;
      for (const auto& constraint : fixed) { fresh.addConstraint(constraint); }
      for (int i = 3; i < kBoxes; i += 7) { fresh.addConstraint(*pins[i]); }
      fresh.updateVariables();
      for (int i = 0; i < kBoxes; ++i) {
        ASSERT_NEAR(got[i], boxes[i].y.value(), 1e-6) << "round " << round << " box " << i;
      }
    }
  }
  EXPECT_EQ(solver.recoveryCount(), 0u);
  EXPECT_LE(secondHalfMost, firstHalfMost + firstHalfMost / 2);
}

TEST(SolverTests, ConstantsChangedInPlaceMatchAFreshSolve) {
  // Required equalities linking a chain, required floors, weaker ceilings
  // and wishes: one constraint at a time gets a new constant in place,
  // and the solution is what a solver built afresh with the new set finds.
  constexpr int kVars = 8;
  std::vector<SolverVariable> v;
  for (int i = 0; i < kVars; ++i) { v.emplace_back("v" + std::to_string(i)); }
  auto make = [&](int k, double c) {
    const int i = k / 4;
    switch (k % 4) {
      case 0: return eq(v[(i + 1) % kVars], v[i] + c);
      case 1: return ge(v[i], c);
      case 2: return le(v[i], c, Strength(500 + i));
      default: return eq(v[i], c, Strength(100 + 10 * i));
    }
  };
  constexpr int kPool = 4 * (kVars - 1) + 3;  // no link from the last variable back
  std::vector<int> kinds;
  for (int k = 0; k < kPool + 1; ++k) {
    if (k != 4 * (kVars - 1)) { kinds.push_back(k); }
  }
  std::vector<double> constants(4 * kVars, 0.0);
  std::vector<std::optional<SolverConstraint>> current(4 * kVars);
  auto addStays = [&](LayoutSolver& solver) {
    for (int i = 0; i < kVars; ++i) {
      solver.addConstraint(eq(v[i], 7.0 * i, Strength(1 + i)));  // one solution per state
    }
  };
  LayoutSolver solver;
  addStays(solver);
  std::mt19937 rng(5);
  for (int k : kinds) {
    constants[k] = static_cast<double>(rng() % 40);
    current[k] = make(k, constants[k]);
    solver.addConstraint(*current[k]);
  }
  for (int step = 0; step < 300; ++step) {
    const int k = kinds[rng() % kinds.size()];
    constants[k] = static_cast<double>(rng() % 40);
    SolverConstraint replacement = make(k, constants[k]);
    solver.replaceConstant(*current[k], replacement);
    EXPECT_FALSE(solver.hasConstraint(*current[k]));
    current[k] = replacement;
    solver.updateVariables();
    std::vector<double> got;
    for (const auto& var : v) { got.push_back(var.value()); }
    LayoutSolver fresh;
    addStays(fresh);
    for (int kind : kinds) { fresh.addConstraint(make(kind, constants[kind])); }
    fresh.updateVariables();
    for (int i = 0; i < kVars; ++i) { ASSERT_NEAR(got[i], v[i].value(), 1e-6) << "step " << step << " var " << i; }
  }
  EXPECT_EQ(solver.constraintCount(), kinds.size() + kVars);
}

TEST(SolverTests, AConstantThatContradictsTheRequiredOnesIsRefusedAsAnAddition) {
  LayoutSolver solver;
  SolverVariable x("x");
  solver.addConstraint(eq(x, 10));
  auto ceiling = le(x, 20);
  solver.addConstraint(ceiling);
  auto tooLow = le(x, 5);
  EXPECT_THROW(solver.replaceConstant(ceiling, tooLow), UnsatisfiableConstraint);
  EXPECT_FALSE(solver.hasConstraint(ceiling));
  EXPECT_FALSE(solver.hasConstraint(tooLow));
  solver.updateVariables();
  EXPECT_NEAR(x.value(), 10, kTol);
  EXPECT_THROW(solver.replaceConstant(ceiling, le(x, 30)), UnknownConstraint);
}

}  // namespace SolverTests
