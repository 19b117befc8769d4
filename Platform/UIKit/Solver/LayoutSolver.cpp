// Cassowary, after Badros, Borning & Stuckey, "The Cassowary linear
// arithmetic constraint solving algorithm" (TOCHI 2001).
//
// Tableau. Every basic symbol owns a row  basic = constant + sum(coeff * s)
// over non-basic symbols s. Symbols are
//   External  user variables (unrestricted),
//   Slack     inequality slacks and the artificial variable (>= 0),
//   Error     error terms of non-required constraints (>= 0),
//   Dummy     markers of required equalities (fixed at 0, never enter).
// Rows live in "slots" so that a pivot keeps a row in place; each active
// symbol keeps a column (the slots whose rows mention it), so substituting a
// symbol touches only the rows that contain it, not the whole tableau.
//
// Dummy parts. A dummy marker never enters or leaves during optimisation; its
// column only matters when its constraint is removed. Stored explicitly, those
// columns make chains quadratic (in a chain of n pinned views row i carries i
// dummies). So each row keeps its active cells explicitly and its dummy part
// as a pointer into a DAG of immutable linear combinations (DNode): combining
// rows adds one node instead of copying the dummies. Removing a required
// equality evaluates its dummy's coefficient in every row with one memoised
// walk of the DAG and then pivots as usual. Nodes owned by a single row are
// extended in place; a row whose history grows long (kFlattenOps updates) is
// flattened to its explicit dummy coefficients, which bounds what a removal
// walks. Basic dummies (implied equalities) keep rows of dummies only, and a
// removed marker always hands over to such a row first when one mentions it.
//
// Objective. One row per non-required priority ("level"), kept dense by
// symbol id and compared lexicographically from the highest priority down:
// a symbol may enter when its first non-zero level coefficient is negative.
// The lexicographically-negative symbols sit in a min-heap keyed by id, so
// the entering choice is the lowest id (Bland's rule, no cycling) at O(log n).
//
// Determinism. Symbols are numbered in creation order (freed numbers are
// reused last-in first-out); every tie in a pivot choice is broken by the
// smaller id. Hash maps keyed by object identity are only used for lookups,
// never iterated where the order could influence a pivot.
//
// Failure atomicity. A required constraint that cannot be placed directly is
// tried with an artificial variable (phase one). That phase runs inside a
// journal recording the first-touched copy of each row and every objective
// write; if the constraint proves unsatisfiable the journal is rolled back,
// so the solver is left exactly as it was.
#include "Platform/UIKit/Solver/LayoutSolver.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <sstream>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vxsolver {

namespace {

constexpr double kEps = LayoutSolver::kEpsilon;

inline bool nearZero(double v) noexcept { return v < kEps && v > -kEps; }

using SymId = std::uint32_t;
using SlotId = std::uint32_t;
constexpr SymId kNoSym = std::numeric_limits<SymId>::max();
constexpr SlotId kNoSlot = std::numeric_limits<SlotId>::max();
constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();

enum class SymType : std::uint8_t { Free, External, Slack, Error, Dummy };

struct Cell {
  SymId sym;
  std::uint32_t pos;  // in a tableau row: index of the row's slot in the symbol's column
  double coeff;
};

// Vector whose first element is stored inline (most dummy-part nodes have
// one kid and one leaf, so they need no allocation besides the node).
template <typename T> class SmallVec1 {
 public:
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return i == 0 ? first_ : rest_[i - 1]; }
  const T& operator[](std::size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
  template <typename... A> void emplace_back(A&&... args) {
    if (size_ == 0) {
      first_ = T{std::forward<A>(args)...};
    } else {
      rest_.emplace_back(std::forward<A>(args)...);
    }
    ++size_;
  }
  void push_back(const T& v) { emplace_back(v); }

  template <typename Owner, typename Ref> struct Iter {
    Owner* owner;
    std::size_t i;
    Ref operator*() const { return (*owner)[i]; }
    Iter& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iter& o) const { return i != o.i; }
  };
  Iter<SmallVec1, T&> begin() { return {this, 0}; }
  Iter<SmallVec1, T&> end() { return {this, size_}; }
  Iter<const SmallVec1, const T&> begin() const { return {this, 0}; }
  Iter<const SmallVec1, const T&> end() const { return {this, size_}; }

 private:
  T first_{};
  std::vector<T> rest_;
  std::size_t size_ = 0;
};

// Immutable-once-shared linear combination of dummy symbols:
//   sum(kid.weight * kid.node) + sum(leaf.coeff * leaf.sym).
// A node referenced by exactly one owner may still be edited in place.
struct DNode {
  DNode() = default;
  DNode(const DNode&) = delete;
  DNode& operator=(const DNode&) = delete;
  ~DNode();

  SmallVec1<std::pair<std::shared_ptr<DNode>, double>> kids;
  SmallVec1<Cell> leaves;
  std::vector<Cell> flat;  // leaves of a flattened node: sorted by id, searched
  SymId lo = kNoSym;       // id range of every leaf reachable (for pruning)
  SymId hi = 0;
  std::uint32_t ops = 0;    // updates since the last flatten
  std::uint64_t epoch = 0;  // traversal scratch
  double value = 0.0;
};
using NodePtr = std::shared_ptr<DNode>;

// Chains of nodes are as long as chains of views; releasing one link at a
// time keeps their teardown from recursing once per link.
DNode::~DNode() {
  std::vector<NodePtr> pending;
  auto detach = [&pending](DNode& n) {
    for (auto& kid : n.kids) {
      if (kid.first && kid.first.use_count() == 1) { pending.push_back(std::move(kid.first)); }
    }
  };
  detach(*this);
  while (!pending.empty()) {
    NodePtr last = std::move(pending.back());
    pending.pop_back();
    detach(*last);
  }  // `last` dies here with no uniquely owned kids left
}

// Free-list pool for the single block size allocate_shared<DNode> asks for
// (node plus control block); other sizes fall through to operator new.
class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  void* allocate(std::size_t bytes) {
    if (blockSize_ == 0) { blockSize_ = std::max(bytes, sizeof(void*)); }
    if (bytes != blockSize_) { return ::operator new(bytes); }
    ++live_;
    if (free_ != nullptr) {
      void* p = free_;
      free_ = *static_cast<void**>(p);
      return p;
    }
    if (left_ == 0) {
      chunks_.push_back(std::make_unique<std::byte[]>(kBlocksPerChunk * blockSize_));
      cursor_ = chunks_.back().get();
      left_ = kBlocksPerChunk;
    }
    void* p = cursor_;
    cursor_ += blockSize_;
    --left_;
    return p;
  }
  void deallocate(void* p, std::size_t bytes) {
    if (bytes != blockSize_) {
      ::operator delete(p);
      return;
    }
    --live_;
    *static_cast<void**>(p) = free_;
    free_ = p;
  }

  // Nodes allocated and not yet freed.
  std::size_t live() const { return live_; }

 private:
  static constexpr std::size_t kBlocksPerChunk = 256;
  std::size_t blockSize_ = 0;
  std::size_t live_ = 0;
  void* free_ = nullptr;
  std::byte* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

template <typename T> struct PoolAllocator {
  using value_type = T;
  NodePool* pool;
  explicit PoolAllocator(NodePool* p) : pool(p) {}
  template <typename U> PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(pool->allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { pool->deallocate(p, n * sizeof(T)); }
  template <typename U> bool operator==(const PoolAllocator<U>& other) const { return pool == other.pool; }
};

// constant + sum(cells) + dummy part; cells (the active, non-dummy symbols)
// sorted by symbol id, no zero coefficients.
struct Row {
  std::vector<Cell> cells;
  double constant = 0.0;
  NodePtr dummies;

  std::size_t find(SymId s) const {
    auto it = std::lower_bound(cells.begin(), cells.end(), s, [](const Cell& c, SymId v) { return c.sym < v; });
    return (it != cells.end() && it->sym == s) ? static_cast<std::size_t>(it - cells.begin()) : kNoIndex;
  }
  double coefficientFor(SymId s) const {
    std::size_t i = find(s);
    return i == kNoIndex ? 0.0 : cells[i].coeff;
  }
};

struct Tag {
  SymId marker = kNoSym;
  SymId other = kNoSym;
};

// Open-addressing hash map keyed by object identity (a non-null address),
// with linear probing and backward-shift deletion; values live in a dense
// store with a free list. For lookups only: its order depends on addresses,
// so nothing that could steer a pivot iterates it.
template <typename V> class IdentityMap {
 public:
  V* find(const void* key) {
    if (size_ == 0) { return nullptr; }
    for (std::size_t i = slotFor(key);; i = (i + 1) & mask()) {
      if (table_[i].key == key) { return &*values_[table_[i].index]; }
      if (table_[i].key == nullptr) { return nullptr; }
    }
  }
  const V* find(const void* key) const { return const_cast<IdentityMap*>(this)->find(key); }
  bool contains(const void* key) const { return find(key) != nullptr; }

  // `key` must be absent.
  void insert(const void* key, V value) {
    if ((size_ + 1) * 2 > table_.size()) { grow(); }
    std::uint32_t index;
    if (!freeValues_.empty()) {
      index = freeValues_.back();
      freeValues_.pop_back();
      values_[index].emplace(std::move(value));
    } else {
      index = static_cast<std::uint32_t>(values_.size());
      values_.emplace_back(std::move(value));
    }
    place(key, index);
    ++size_;
  }

  void erase(const void* key) {
    std::size_t i = slotFor(key);
    while (table_[i].key != key) { i = (i + 1) & mask(); }
    values_[table_[i].index].reset();
    freeValues_.push_back(table_[i].index);
    for (std::size_t j = (i + 1) & mask(); table_[j].key != nullptr; j = (j + 1) & mask()) {
      std::size_t home = slotFor(table_[j].key);
      // Move j back into the hole at i unless its home lies in (i, j].
      bool homeBetween = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (!homeBetween) {
        table_[i] = table_[j];
        i = j;
      }
    }
    table_[i] = Entry{};
    --size_;
  }

  std::size_t size() const { return size_; }
  // Calls fn(key, value) for every entry, in no meaningful order.
  template <typename F> void forEach(F&& fn) const {
    for (const auto& e : table_) {
      if (e.key != nullptr) { fn(e.key, *values_[e.index]); }
    }
  }
  void clear() {
    table_.clear();
    values_.clear();
    freeValues_.clear();
    size_ = 0;
  }

 private:
  struct Entry {
    const void* key = nullptr;
    std::uint32_t index = 0;
  };
  std::size_t mask() const { return table_.size() - 1; }
  std::size_t slotFor(const void* key) const {
    auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<std::size_t>(x) & mask();
  }
  void place(const void* key, std::uint32_t index) {
    std::size_t i = slotFor(key);
    while (table_[i].key != nullptr) { i = (i + 1) & mask(); }
    table_[i] = Entry{key, index};
  }
  void grow() {
    std::vector<Entry> old;
    old.swap(table_);
    table_.resize(old.empty() ? 64 : old.size() * 2);
    for (const auto& e : old) {
      if (e.key != nullptr) { place(e.key, e.index); }
    }
  }

  std::vector<Entry> table_;
  std::vector<std::optional<V>> values_;
  std::vector<std::uint32_t> freeValues_;
  std::size_t size_ = 0;
};

struct Slot {
  SymId basic = kNoSym;  // kNoSym: slot is free
  Row row;
};

struct Level {
  double priority = 0.0;
  double constant = 0.0;
  std::vector<double> coeff;  // dense, indexed by symbol id
  NodePtr dummies;
  std::uint32_t refs = 0;  // constraints at this priority
};

}  // namespace

struct LayoutSolver::Impl {
  // First member: destroyed last, after everything that holds nodes.
  NodePool nodePool;
  NodePtr makeNode() { return std::allocate_shared<DNode>(PoolAllocator<DNode>(&nodePool)); }

  struct ConstraintInfo {
    SolverConstraint constraint;
    Tag tag;
    std::uint64_t order = 0;  // when it was first added
  };
  struct EditInfo {
    SolverConstraint constraint;
    Tag tag;
    double initial = 0.0;   // the value it was added with (the constraint's)
    double constant = 0.0;  // the value last suggested
    std::uint64_t order = 0;
  };
  struct ObjWrite {
    std::uint32_t level;
    SymId sym;  // kNoSym: the level's constant
    double old;
  };
  struct Journal {
    bool active = false;
    std::vector<std::uint8_t> touched;  // by slot
    std::vector<std::pair<SlotId, Slot>> saved;
    std::vector<ObjWrite> objLog;
    std::vector<std::pair<std::uint32_t, NodePtr>> levelNodes;  // first-touched dummy parts
    std::vector<SlotId> freeSlots;
    std::size_t slotCount = 0;
  };

  // Identity-keyed lookups (the keys are kept alive by the stored handles).
  IdentityMap<SymId> varSyms;
  IdentityMap<ConstraintInfo> constraints;
  IdentityMap<EditInfo> edits;
  std::uint64_t nextOrder = 0;  // numbers constraints and edit variables as they are added

  // Per symbol, indexed by id.
  struct SymInfo {
    SymType type = SymType::Free;
    std::uint8_t inHeap = 0;
    SlotId slot = kNoSlot;   // slot if basic
    std::uint32_t refs = 0;  // External: constraints mentioning it
  };
  std::vector<SymInfo> sym;
  std::vector<std::vector<SlotId>> symCol;            // slots whose rows mention it (active only)
  std::vector<std::optional<SolverVariable>> symVar;  // External: the variable
  std::vector<SymId> freeSyms;
  std::vector<SymId> termSyms;        // scratch: variables of the row being built
  std::vector<SymId> createdScratch;  // scratch: variables first seen by that row

  std::vector<Slot> slots;
  std::vector<SlotId> freeSlots;

  std::vector<Level> levels;  // descending priority
  std::priority_queue<SymId, std::vector<SymId>, std::greater<SymId>> negHeap;

  Row artificial;
  bool artificialActive = false;

  std::vector<SymId> infeasible;
  std::vector<Cell> scratch;
  Journal journal;

  // DAG traversal scratch.
  std::uint64_t epoch = 0;
  std::vector<std::pair<DNode*, std::size_t>> walkStack;
  std::vector<DNode*> walkOrder;
  std::vector<double> leafAcc;
  std::vector<SymId> leafTouched;

  // ---------------------------------------------------------------- symbols

  SymId newSymbol(SymType type) {
    SymId id;
    if (!freeSyms.empty()) {
      id = freeSyms.back();
      freeSyms.pop_back();
    } else {
      id = static_cast<SymId>(sym.size());
      sym.emplace_back();
      symCol.emplace_back();
      symVar.emplace_back();
      for (auto& level : levels) { level.coeff.push_back(0.0); }
    }
    sym[id].type = type;
    return id;
  }

  // The symbol must be gone from every row.
  void releaseSymbol(SymId id) {
    if (id == kNoSym) { return; }
    for (auto& level : levels) { level.coeff[id] = 0.0; }
    symCol[id].clear();
    sym[id].slot = kNoSlot;
    symVar[id].reset();
    sym[id].refs = 0;
    sym[id].type = SymType::Free;
    freeSyms.push_back(id);
  }

  bool tracked(SymId s) const { return sym[s].type != SymType::Dummy; }

  // Returns the position to store in the cell.
  std::uint32_t colAdd(SymId s, SlotId slot) {
    if (!tracked(s)) { return 0; }
    symCol[s].push_back(slot);
    return static_cast<std::uint32_t>(symCol[s].size() - 1);
  }

  // O(1): swap with the last entry and fix that entry's cell.
  void colRemove(SymId s, SlotId slot, std::uint32_t pos) {
    if (!tracked(s)) { return; }
    auto& col = symCol[s];
    (void)slot;
    SlotId moved = col.back();
    col.pop_back();
    if (pos < col.size()) {
      col[pos] = moved;
      Row& r = slots[moved].row;
      r.cells[r.find(s)].pos = pos;
    }
  }

  // ------------------------------------------------------- dummy parts

#ifndef VXSOLVER_FLATTEN_OPS
#define VXSOLVER_FLATTEN_OPS 48  // overridable to stress flattening in tests
#endif
  static constexpr std::uint32_t kFlattenOps = VXSOLVER_FLATTEN_OPS;

  static void widen(DNode& n, SymId lo, SymId hi) {
    n.lo = std::min(n.lo, lo);
    n.hi = std::max(n.hi, hi);
  }

  // n += k * src. `objective`: n is an objective level's node, a single
  // node gathering many kids, which may grow longer between flattens.
  void nodeAdd(NodePtr& n, const NodePtr& src, double k, bool objective = false) {
    if (!src || k == 0.0) { return; }
    if (n && n.use_count() == 1) {
      // Bounded history (every removal walks it) but amortised: a
      // flatten costs about what it reaches, roughly its flat size.
      const std::size_t limit = objective ? 2 * n->flat.size() : n->flat.size() / 8;
      if (n->kids.size() >= std::max<std::size_t>(kFlattenOps, limit)) { flatten(n); }
      n->kids.emplace_back(src, k);
      widen(*n, src->lo, src->hi);
      ++n->ops;
      return;
    }
    auto fresh = makeNode();
    if (n) {
      fresh->kids.emplace_back(n, 1.0);
      widen(*fresh, n->lo, n->hi);
      fresh->ops = n->ops + 1;
    }
    fresh->kids.emplace_back(src, k);
    widen(*fresh, src->lo, src->hi);
    n = std::move(fresh);
    if (n->ops >= kFlattenOps) { flatten(n); }
  }

  // n += c * d
  void nodeLeaf(NodePtr& n, SymId d, double c) {
    if (c == 0.0) { return; }
    if (!n || n.use_count() != 1) {
      auto fresh = makeNode();
      if (n) {
        fresh->kids.emplace_back(n, 1.0);
        widen(*fresh, n->lo, n->hi);
        fresh->ops = n->ops + 1;
      }
      n = std::move(fresh);
    }
    for (auto& leaf : n->leaves) {
      if (leaf.sym == d) {
        leaf.coeff += c;
        return;
      }
    }
    n->leaves.push_back(Cell{d, 0, c});
    widen(*n, d, d);
  }

  // n *= f
  void nodeScale(NodePtr& n, double f) {
    if (!n || f == 1.0) { return; }
    if (n.use_count() == 1) {
      for (auto& kid : n->kids) { kid.second *= f; }
      for (auto& leaf : n->leaves) { leaf.coeff *= f; }
      for (auto& leaf : n->flat) { leaf.coeff *= f; }
      return;
    }
    auto fresh = makeNode();
    fresh->kids.emplace_back(n, f);
    widen(*fresh, n->lo, n->hi);
    fresh->ops = n->ops + 1;
    n = std::move(fresh);
  }

  // Post-order (kids first) of the nodes reachable from `root` not yet
  // visited in the current epoch; nodes are marked as they are entered.
  // `prune` skips nodes that cannot contain the dummy of interest.
  template <typename Prune> void walk(DNode* root, Prune prune) {
    if (root->epoch == epoch || prune(*root)) { return; }
    root->epoch = epoch;
    walkStack.clear();
    walkStack.emplace_back(root, 0);
    while (!walkStack.empty()) {
      auto& [node, next] = walkStack.back();
      if (next < node->kids.size()) {
        DNode* kid = node->kids[next++].first.get();
        if (kid->epoch != epoch && !prune(*kid)) {
          kid->epoch = epoch;
          walkStack.emplace_back(kid, 0);
        }
      } else {
        walkOrder.push_back(node);
        walkStack.pop_back();
      }
    }
  }

  // All dummy coefficients of `root`, sorted by id, zeros dropped.
  std::vector<Cell> expandLeaves(DNode* root) {
    ++epoch;
    walkOrder.clear();
    walk(root, [](const DNode&) { return false; });
    for (DNode* n : walkOrder) { n->value = 0.0; }
    root->value = 1.0;
    if (leafAcc.size() < sym.size()) { leafAcc.resize(sym.size(), 0.0); }
    leafTouched.clear();
    for (auto it = walkOrder.rbegin(); it != walkOrder.rend(); ++it) {
      DNode* n = *it;
      const double w = n->value;
      if (w == 0.0) { continue; }
      for (auto& kid : n->kids) { kid.first->value += w * kid.second; }
      auto accumulate = [&](const Cell& leaf) {
        if (leafAcc[leaf.sym] == 0.0) { leafTouched.push_back(leaf.sym); }
        leafAcc[leaf.sym] += w * leaf.coeff;
      };
      for (const auto& leaf : n->leaves) { accumulate(leaf); }
      for (const auto& leaf : n->flat) { accumulate(leaf); }
    }
    std::sort(leafTouched.begin(), leafTouched.end());
    leafTouched.erase(std::unique(leafTouched.begin(), leafTouched.end()), leafTouched.end());
    std::vector<Cell> out;
    for (SymId d : leafTouched) {
      double v = leafAcc[d];
      leafAcc[d] = 0.0;
      if (!nearZero(v) && sym[d].type == SymType::Dummy) { out.push_back(Cell{d, 0, v}); }
    }
    return out;
  }

  void flatten(NodePtr& n) {
    auto fresh = makeNode();
    fresh->flat = expandLeaves(n.get());
    if (!fresh->flat.empty()) { widen(*fresh, fresh->flat.front().sym, fresh->flat.back().sym); }
    n = std::move(fresh);
  }

  // Coefficient of dummy d in each root; one memoised walk shared by all
  // roots. Call beginDummyEval(d) first.
  void beginDummyEval() { ++epoch; }

  double dummyCoefficient(DNode* root, SymId d) {
    auto prune = [d](const DNode& n) { return d < n.lo || d > n.hi; };
    if (prune(*root)) { return 0.0; }
    walkOrder.clear();
    walk(root, prune);
    for (DNode* n : walkOrder) {
      double v = 0.0;
      for (const auto& kid : n->kids) {
        if (!prune(*kid.first)) { v += kid.second * kid.first->value; }
      }
      for (const auto& leaf : n->leaves) {
        if (leaf.sym == d) { v += leaf.coeff; }
      }
      if (!n->flat.empty()) {
        auto it =
            std::lower_bound(n->flat.begin(), n->flat.end(), d, [](const Cell& c, SymId v2) { return c.sym < v2; });
        if (it != n->flat.end() && it->sym == d) { v += it->coeff; }
      }
      n->value = v;
    }
    double c = root->value;
    return nearZero(c) ? 0.0 : c;
  }

  // ------------------------------------------------------- row arithmetic
  // `slot` is the tableau slot owning `dst` (columns are kept in step), or
  // kNoSlot for a row that is not in the tableau.

  // dst += k * src, dropping dst's cell at index `skip` if given.
  void addScaled(Row& dst, SlotId slot, const Row& src, double k, std::size_t skip = kNoIndex) {
    if (dst.cells.empty()) {  // common when building a row: just copy
      dst.cells.reserve(src.cells.size());
      for (const auto& c : src.cells) {
        double v = k * c.coeff;
        if (!nearZero(v)) { dst.cells.push_back(Cell{c.sym, slot != kNoSlot ? colAdd(c.sym, slot) : 0, v}); }
      }
      dst.constant += k * src.constant;
      nodeAdd(dst.dummies, src.dummies, k);
      return;
    }
    const auto& a = dst.cells;
    const auto& b = src.cells;
    const std::size_t na = a.size();
    const std::size_t nb = b.size();
    scratch.clear();
    scratch.reserve(na + nb);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < na || j < nb) {
      if (i == skip) {
        ++i;
        continue;
      }
      if (j == nb || (i < na && a[i].sym < b[j].sym)) {
        scratch.push_back(a[i++]);
      } else if (i == na || b[j].sym < a[i].sym) {
        double v = k * b[j].coeff;
        if (!nearZero(v)) { scratch.push_back(Cell{b[j].sym, slot != kNoSlot ? colAdd(b[j].sym, slot) : 0, v}); }
        ++j;
      } else {
        double v = a[i].coeff + k * b[j].coeff;
        if (nearZero(v)) {
          if (slot != kNoSlot) { colRemove(a[i].sym, slot, a[i].pos); }
        } else {
          scratch.push_back(Cell{a[i].sym, a[i].pos, v});
        }
        ++i;
        ++j;
      }
    }
    dst.constant += k * src.constant;
    if (dst.cells.capacity() >= scratch.size()) {
      dst.cells.assign(scratch.begin(), scratch.end());
    } else {
      dst.cells.swap(scratch);
    }
    nodeAdd(dst.dummies, src.dummies, k);
  }

  // row += k * s
  void addSymbol(Row& row, SlotId slot, SymId s, double k) {
    auto it = std::lower_bound(row.cells.begin(), row.cells.end(), s, [](const Cell& c, SymId v) { return c.sym < v; });
    if (it != row.cells.end() && it->sym == s) {
      double v = it->coeff + k;
      if (nearZero(v)) {
        std::uint32_t pos = it->pos;
        row.cells.erase(it);
        if (slot != kNoSlot) { colRemove(s, slot, pos); }
      } else {
        it->coeff = v;
      }
    } else if (!nearZero(k)) {
      auto at = row.cells.insert(it, Cell{s, 0, k});
      if (slot != kNoSlot) { at->pos = colAdd(s, slot); }
    }
  }

  // Row read as 0 = constant + cells: rewrite it as s = constant' + cells'.
  void solveFor(Row& row, SlotId slot, SymId s) {
    std::size_t idx = row.find(s);
    double factor = -1.0 / row.cells[idx].coeff;
    std::uint32_t pos = row.cells[idx].pos;
    row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(idx));
    if (slot != kNoSlot) { colRemove(s, slot, pos); }
    scaleRow(row, slot, factor);
  }

  // Same for a dummy d whose coefficient in the row's dummy part is c.
  void solveForDummy(Row& row, SlotId slot, SymId d, double c) {
    nodeLeaf(row.dummies, d, -c);
    scaleRow(row, slot, -1.0 / c);
  }

  void reverseSign(Row& row) { scaleRow(row, kNoSlot, -1.0); }

  void scaleRow(Row& row, SlotId slot, double factor) {
    row.constant *= factor;
    nodeScale(row.dummies, factor);
    std::size_t out = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      double v = row.cells[i].coeff * factor;
      if (nearZero(v)) {
        if (slot != kNoSlot) { colRemove(row.cells[i].sym, slot, row.cells[i].pos); }
        continue;
      }
      row.cells[out++] = Cell{row.cells[i].sym, row.cells[i].pos, v};
    }
    row.cells.resize(out);
  }

  // ---------------------------------------------------------------- journal

  void touch(SlotId t) {
    if (!journal.active) { return; }
    if (t >= journal.touched.size()) { journal.touched.resize(static_cast<std::size_t>(t) + 1, 0); }
    if (journal.touched[t]) { return; }
    journal.touched[t] = 1;
    journal.saved.emplace_back(t, t < slots.size() ? slots[t] : Slot{});
  }

  void beginJournal() {
    journal.active = true;
    journal.saved.clear();
    journal.objLog.clear();
    journal.levelNodes.clear();
    journal.freeSlots = freeSlots;
    journal.slotCount = slots.size();
  }

  void commitJournal() {
    for (auto& entry : journal.saved) { journal.touched[entry.first] = 0; }
    journal.saved.clear();
    journal.objLog.clear();
    journal.levelNodes.clear();
    journal.active = false;
  }

  void rollbackJournal() {
    journal.active = false;
    for (auto& entry : journal.saved) {
      SlotId t = entry.first;
      if (t >= slots.size() || slots[t].basic == kNoSym) { continue; }
      for (const auto& c : slots[t].row.cells) { colRemove(c.sym, t, c.pos); }
      sym[slots[t].basic].slot = kNoSlot;
    }
    for (auto& entry : journal.saved) {
      SlotId t = entry.first;
      journal.touched[t] = 0;
      if (t >= journal.slotCount) { continue; }
      slots[t] = std::move(entry.second);
      if (slots[t].basic != kNoSym) {
        sym[slots[t].basic].slot = t;
        for (auto& c : slots[t].row.cells) { c.pos = colAdd(c.sym, t); }
      }
    }
    slots.resize(journal.slotCount);
    freeSlots = journal.freeSlots;
    for (auto it = journal.objLog.rbegin(); it != journal.objLog.rend(); ++it) {
      if (it->sym == kNoSym) {
        levels[it->level].constant = it->old;
      } else {
        levels[it->level].coeff[it->sym] = it->old;
        refreshNeg(it->sym);
      }
    }
    for (auto& saved : journal.levelNodes) { levels[saved.first].dummies = std::move(saved.second); }
    journal.saved.clear();
    journal.objLog.clear();
    journal.levelNodes.clear();
    infeasible.clear();
  }

  // ---------------------------------------------------------------- tableau

  SlotId insertRow(SymId basic, Row&& row) {
    SlotId t;
    if (!freeSlots.empty()) {
      t = freeSlots.back();
      freeSlots.pop_back();
    } else {
      t = static_cast<SlotId>(slots.size());
      slots.emplace_back();
    }
    touch(t);
    slots[t].basic = basic;
    slots[t].row = std::move(row);
    sym[basic].slot = t;
    for (auto& c : slots[t].row.cells) { c.pos = colAdd(c.sym, t); }
    return t;
  }

  Row takeRow(SymId basic) {
    SlotId t = sym[basic].slot;
    touch(t);
    Row row = std::move(slots[t].row);
    slots[t].row = Row{};
    for (const auto& c : row.cells) { colRemove(c.sym, t, c.pos); }
    slots[t].basic = kNoSym;
    sym[basic].slot = kNoSlot;
    freeSlots.push_back(t);
    return row;
  }

  void substituteInSlot(SlotId t, SymId s, const Row& row) {
    Row& r = slots[t].row;
    std::size_t idx = r.find(s);
    if (idx == kNoIndex) { return; }
    touch(t);
    double c = r.cells[idx].coeff;
    addScaled(r, t, row, c, idx);
    SymId b = slots[t].basic;
    if (sym[b].type != SymType::External && r.constant < -kEps) { infeasible.push_back(b); }
  }

  // Replace active symbol s by `row` everywhere (tableau, objective,
  // artificial objective).
  void substitute(SymId s, const Row& row) {
    {
      std::vector<SlotId> column;
      column.swap(symCol[s]);
      for (SlotId t : column) { substituteInSlot(t, s, row); }
      column.clear();
      symCol[s].swap(column);  // keep the capacity, column stays empty
    }
    for (std::uint32_t li = 0; li < levels.size(); ++li) {
      double c = levels[li].coeff[s];
      if (c == 0.0) { continue; }
      objSet(li, s, 0.0);
      objAddRow(li, row, c);
    }
    if (artificialActive) {
      std::size_t idx = artificial.find(s);
      if (idx != kNoIndex) { addScaled(artificial, kNoSlot, row, artificial.cells[idx].coeff, idx); }
    }
  }

  // Rewrite  basic = row  as  0 = row - basic  (a dummy goes to the dummy part).
  void moveBasicIntoRow(SlotId slot, SymId basic) {
    if (sym[basic].type == SymType::Dummy) {
      nodeLeaf(slots[slot].row.dummies, basic, -1.0);
    } else {
      addSymbol(slots[slot].row, slot, basic, -1.0);
    }
  }

  // The basic symbol of `slot` leaves, `entering` takes its row.
  void pivot(SlotId slot, SymId entering) {
    touch(slot);
    SymId leaving = slots[slot].basic;
    moveBasicIntoRow(slot, leaving);
    solveFor(slots[slot].row, slot, entering);
    sym[leaving].slot = kNoSlot;
    sym[entering].slot = slot;
    slots[slot].basic = entering;
    substitute(entering, slots[slot].row);
  }

  struct DummyColumn {
    std::vector<std::pair<SlotId, double>> rows;  // slot order
    std::vector<std::pair<std::uint32_t, double>> levels;
  };

  // Where dummy d occurs (its coefficients), found with one DAG walk.
  DummyColumn dummyColumn(SymId d) {
    DummyColumn col;
    beginDummyEval();
    for (SlotId t = 0; t < slots.size(); ++t) {
      if (slots[t].basic != kNoSym && slots[t].row.dummies) {
        double c = dummyCoefficient(slots[t].row.dummies.get(), d);
        if (c != 0.0) { col.rows.emplace_back(t, c); }
      }
    }
    for (std::uint32_t li = 0; li < levels.size(); ++li) {
      if (levels[li].dummies) {
        double c = dummyCoefficient(levels[li].dummies.get(), d);
        if (c != 0.0) { col.levels.emplace_back(li, c); }
      }
    }
    return col;
  }

  // Pivot for a dummy: it becomes basic in `slot` and is substituted into
  // every row and objective level of its column.
  void pivotDummy(SlotId slot, SymId d, const DummyColumn& col) {
    double own = 0.0;
    for (const auto& entry : col.rows) {
      if (entry.first == slot) { own = entry.second; }
    }
    touch(slot);
    SymId leaving = slots[slot].basic;
    moveBasicIntoRow(slot, leaving);
    solveForDummy(slots[slot].row, slot, d, own);
    sym[leaving].slot = kNoSlot;
    sym[d].slot = slot;
    slots[slot].basic = d;
    const Row& row = slots[slot].row;
    for (const auto& [t, c] : col.rows) {
      if (t == slot) { continue; }
      touch(t);
      Row& r = slots[t].row;
      addScaled(r, t, row, c);
      nodeLeaf(r.dummies, d, -c);
      SymId b = slots[t].basic;
      if (sym[b].type != SymType::External && r.constant < -kEps) { infeasible.push_back(b); }
    }
    for (const auto& [li, c] : col.levels) {
      objAddRow(li, row, c);
      nodeLeaf(levels[li].dummies, d, -c);
    }
  }

  // Remove an active symbol's column entirely (it is fixed at zero or gone).
  void removeColumn(SymId s) {
    auto dropFrom = [&](SlotId t) {
      Row& r = slots[t].row;
      std::size_t idx = r.find(s);
      if (idx != kNoIndex) {
        touch(t);
        r.cells.erase(r.cells.begin() + static_cast<std::ptrdiff_t>(idx));
      }
    };
    std::vector<SlotId> column;
    column.swap(symCol[s]);
    for (SlotId t : column) { dropFrom(t); }
    for (std::uint32_t li = 0; li < levels.size(); ++li) {
      if (levels[li].coeff[s] != 0.0) { objSet(li, s, 0.0); }
    }
    if (artificialActive) {
      std::size_t idx = artificial.find(s);
      if (idx != kNoIndex) { artificial.cells.erase(artificial.cells.begin() + static_cast<std::ptrdiff_t>(idx)); }
    }
  }

  // -------------------------------------------------------------- objective

  void objSet(std::uint32_t li, SymId s, double v) {
    if (nearZero(v)) { v = 0.0; }
    double& ref = levels[li].coeff[s];
    if (journal.active) { journal.objLog.push_back(ObjWrite{li, s, ref}); }
    ref = v;
    refreshNeg(s);
  }

  void objSetConstant(std::uint32_t li, double v) {
    if (journal.active) { journal.objLog.push_back(ObjWrite{li, kNoSym, levels[li].constant}); }
    levels[li].constant = v;
  }

  bool lexNegative(SymId s) const {
    for (const auto& level : levels) {
      double c = level.coeff[s];
      if (c < 0.0) { return true; }
      if (c > 0.0) { return false; }
    }
    return false;
  }

  void refreshNeg(SymId s) {
    if (sym[s].inHeap || sym[s].type == SymType::Dummy || sym[s].type == SymType::Free) { return; }
    if (lexNegative(s)) {
      negHeap.push(s);
      sym[s].inHeap = 1;
    }
  }

  std::uint32_t levelIndex(double priority) const {
    for (std::uint32_t li = 0; li < levels.size(); ++li) {
      if (levels[li].priority == priority) { return li; }
    }
    throw InternalSolverError("vxsolver: missing objective level");
  }

  std::uint32_t retainLevel(double priority) {
    std::uint32_t li = 0;
    while (li < levels.size() && levels[li].priority > priority) { ++li; }
    if (li == levels.size() || levels[li].priority != priority) {
      Level level;
      level.priority = priority;
      level.coeff.assign(sym.size(), 0.0);
      levels.insert(levels.begin() + li, std::move(level));
    }
    ++levels[li].refs;
    return li;
  }

  void releaseLevel(double priority) {
    std::uint32_t li = levelIndex(priority);
    if (--levels[li].refs != 0) { return; }
    Level dead = std::move(levels[li]);
    levels.erase(levels.begin() + li);
    // Lower levels may now decide the sign of what this level dominated.
    for (SymId s = 0; s < dead.coeff.size(); ++s) {
      if (dead.coeff[s] != 0.0) { refreshNeg(s); }
    }
  }

  // objective level += k * row (row expresses a basic symbol)
  void objAddRow(std::uint32_t li, const Row& row, double k) {
    objSetConstant(li, levels[li].constant + k * row.constant);
    for (const auto& c : row.cells) { objSet(li, c.sym, levels[li].coeff[c.sym] + k * c.coeff); }
    if (row.dummies) {
      levelNodeTouch(li);
      nodeAdd(levels[li].dummies, row.dummies, k, /*objective=*/true);
    }
  }

  void levelNodeTouch(std::uint32_t li) {
    if (!journal.active) { return; }
    for (const auto& saved : journal.levelNodes) {
      if (saved.first == li) { return; }
    }
    journal.levelNodes.emplace_back(li, levels[li].dummies);
  }

  void objAddSym(std::uint32_t li, SymId s, double k) { objSet(li, s, levels[li].coeff[s] + k); }

  // ------------------------------------------------------------- simplex

  SymId enteringFromObjective() {
    while (!negHeap.empty()) {
      SymId s = negHeap.top();
      if (sym[s].type != SymType::Dummy && sym[s].type != SymType::Free && lexNegative(s)) { return s; }
      negHeap.pop();
      sym[s].inHeap = 0;
    }
    return kNoSym;
  }

  SymId enteringFromArtificial() const {
    for (const auto& c : artificial.cells) {
      if (c.coeff < 0.0 && sym[c.sym].type != SymType::Dummy) { return c.sym; }
    }
    return kNoSym;
  }

  // Minimum-ratio test among restricted rows; ties go to the smaller basic id.
  SlotId leavingSlot(SymId entering) const {
    SlotId best = kNoSlot;
    SymId bestBasic = kNoSym;
    double bestRatio = std::numeric_limits<double>::infinity();
    for (SlotId t : symCol[entering]) {
      SymId b = slots[t].basic;
      if (sym[b].type == SymType::External) { continue; }
      double c = slots[t].row.coefficientFor(entering);
      if (!(c < 0.0)) { continue; }
      double ratio = -slots[t].row.constant / c;
      if (ratio < bestRatio || (ratio == bestRatio && b < bestBasic)) {
        best = t;
        bestBasic = b;
        bestRatio = ratio;
      }
    }
    return best;
  }

  // Bland's rule cannot cycle in exact arithmetic; rounding can still make
  // a pass go round for ever, so a pass gives up after far more pivots
  // than any honest solve takes.
  std::size_t pivotLimit() const { return 1000 + 50 * (slots.size() + sym.size()); }

  void optimize(bool useArtificial) {
    const std::size_t limit = pivotLimit();
    for (std::size_t pivots = 0;; ++pivots) {
      SymId entering = useArtificial ? enteringFromArtificial() : enteringFromObjective();
      if (entering == kNoSym) { return; }
      if (pivots == limit) { throw InternalSolverError("vxsolver: the simplex does not converge"); }
      SlotId slot = leavingSlot(entering);
      if (slot == kNoSlot) { throw InternalSolverError("vxsolver: the objective is unbounded"); }
      pivot(slot, entering);
    }
  }

  // Dual ratio test: among cells with positive coefficient pick the symbol
  // minimising objective(s) / coeff, compared level by level.
  SymId dualEntering(const Row& row) const {
    SymId best = kNoSym;
    double bestCoeff = 0.0;
    for (const auto& c : row.cells) {
      if (!(c.coeff > 0.0) || sym[c.sym].type == SymType::Dummy) { continue; }
      if (best == kNoSym) {
        best = c.sym;
        bestCoeff = c.coeff;
        continue;
      }
      for (const auto& level : levels) {
        double a = level.coeff[c.sym] / c.coeff;
        double b = level.coeff[best] / bestCoeff;
        if (a < b - kEps) {
          best = c.sym;
          bestCoeff = c.coeff;
          break;
        }
        if (a > b + kEps) { break; }
      }
    }
    return best;
  }

  void dualOptimize() {
    const std::size_t limit = pivotLimit();
    std::size_t pivots = 0;
    while (!infeasible.empty()) {
      SymId leaving = infeasible.back();
      infeasible.pop_back();
      SlotId slot = sym[leaving].slot;
      if (slot == kNoSlot || slots[slot].row.constant >= -kEps) { continue; }
      SymId entering = dualEntering(slots[slot].row);
      if (entering == kNoSym) {
        infeasible.clear();
        throw InternalSolverError("vxsolver: dual optimize failed");
      }
      if (pivots++ == limit) {
        infeasible.clear();
        throw InternalSolverError("vxsolver: the dual simplex does not converge");
      }
      pivot(slot, entering);
    }
  }

  // Row to pivot a constraint's marker into the basis when removing it.
  // `dummyCol` is the marker's column when the marker is a dummy.
  SlotId markerLeavingSlot(SymId marker, const DummyColumn* dummyCol) const {
    SlotId first = kNoSlot, second = kNoSlot, third = kNoSlot;
    SymId firstB = kNoSym, secondB = kNoSym, thirdB = kNoSym;
    double r1 = std::numeric_limits<double>::infinity();
    double r2 = r1;
    auto consider = [&](SlotId t, double c) {
      SymId b = slots[t].basic;
      if (c == 0.0) { return; }
      if (sym[b].type == SymType::External) {
        if (b < thirdB) {
          third = t;
          thirdB = b;
        }
      } else if (c < 0.0) {
        double r = -slots[t].row.constant / c;
        if (r < r1 || (r == r1 && b < firstB)) {
          r1 = r;
          first = t;
          firstB = b;
        }
      } else {
        double r = slots[t].row.constant / c;
        if (r < r2 || (r == r2 && b < secondB)) {
          r2 = r;
          second = t;
          secondB = b;
        }
      }
    };
    if (dummyCol) {
      // An implied equality (a basic dummy whose row holds only dummies
      // and a zero constant) that mentions the marker takes over from
      // it. Pivoting anywhere else would leave such a row with active
      // terms, which the simplex would only keep >= 0 instead of == 0.
      SlotId implied = kNoSlot;
      double impliedMag = 0.0;
      for (const auto& [t, c] : dummyCol->rows) {
        if (sym[slots[t].basic].type == SymType::Dummy) {
          double mag = c < 0.0 ? -c : c;
          if (mag > impliedMag || (mag == impliedMag && slots[t].basic < slots[implied].basic)) {
            implied = t;
            impliedMag = mag;
          }
        }
      }
      if (implied != kNoSlot) { return implied; }
      for (const auto& [t, c] : dummyCol->rows) { consider(t, c); }
    } else {
      for (SlotId t : symCol[marker]) { consider(t, slots[t].row.coefficientFor(marker)); }
    }
    return first != kNoSlot ? first : second != kNoSlot ? second : third;
  }

  // ------------------------------------------------------- constraints

  SymId varSymbol(const SolverVariable& v, std::vector<SymId>& created) {
    if (const SymId* found = varSyms.find(v.identity())) { return *found; }
    SymId s = newSymbol(SymType::External);
    varSyms.insert(v.identity(), s);
    symVar[s] = v;
    created.push_back(s);
    return s;
  }

  // Fills termSyms with the variables' symbols.
  Row createRow(const SolverConstraint& cn, Tag& tag, std::vector<SymId>& created) {
    const LinearExpression& expr = cn.expression();
    Row row;
    row.constant = expr.constant();
    row.cells.reserve(expr.terms().size() + 4);
    termSyms.clear();
    for (const auto& term : expr.terms()) {
      if (nearZero(term.coefficient)) { continue; }
      SymId s = varSymbol(term.variable, created);
      termSyms.push_back(s);
      if (sym[s].slot != kNoSlot) {
        addScaled(row, kNoSlot, slots[sym[s].slot].row, term.coefficient);
      } else {
        addSymbol(row, kNoSlot, s, term.coefficient);
      }
    }
    const Strength strength = cn.strength();
    switch (cn.relation()) {
      case Relation::LessOrEqual:
      case Relation::GreaterOrEqual: {
        double k = cn.relation() == Relation::LessOrEqual ? 1.0 : -1.0;
        SymId slack = newSymbol(SymType::Slack);
        tag.marker = slack;
        addSymbol(row, kNoSlot, slack, k);
        if (!strength.isRequired()) {
          SymId error = newSymbol(SymType::Error);
          tag.other = error;
          addSymbol(row, kNoSlot, error, -k);
          std::uint32_t li = retainLevel(strength.priority());
          objAddSym(li, error, strength.weight());
        }
        break;
      }
      case Relation::Equal: {
        if (!strength.isRequired()) {
          SymId plus = newSymbol(SymType::Error);
          SymId minus = newSymbol(SymType::Error);
          tag.marker = plus;
          tag.other = minus;
          addSymbol(row, kNoSlot, plus, -1.0);
          addSymbol(row, kNoSlot, minus, 1.0);
          std::uint32_t li = retainLevel(strength.priority());
          objAddSym(li, plus, strength.weight());
          objAddSym(li, minus, strength.weight());
        } else {
          SymId dummy = newSymbol(SymType::Dummy);
          tag.marker = dummy;
          nodeLeaf(row.dummies, dummy, 1.0);
        }
        break;
      }
    }
    if (row.constant < 0.0) { reverseSign(row); }
    return row;
  }

  SymId chooseSubject(const Row& row, const Tag& tag) const {
    for (const auto& c : row.cells) {
      if (sym[c.sym].type == SymType::External) { return c.sym; }
    }
    for (SymId s : {tag.marker, tag.other}) {
      if (s != kNoSym && (sym[s].type == SymType::Slack || sym[s].type == SymType::Error) &&
          row.coefficientFor(s) < 0.0) {
        return s;
      }
    }
    return kNoSym;
  }

  SymId anyPivotable(const Row& row) const {
    for (SymType wanted : {SymType::Slack, SymType::Error, SymType::External}) {
      for (const auto& c : row.cells) {
        if (sym[c.sym].type == wanted) { return c.sym; }
      }
    }
    return kNoSym;
  }

  // Phase one for a row without a usable subject. Returns false (with the
  // solver rolled back to its state before the call) if infeasible.
  bool addWithArtificialVariable(Row row, const Tag& tag) {
    beginJournal();
    SymId art = newSymbol(SymType::Slack);
    artificial = row;
    artificialActive = true;
    insertRow(art, std::move(row));
    try {
      optimize(true);
    } catch (...) {
      artificialActive = false;
      rollbackJournal();
      releaseSymbol(art);
      throw;
    }
    const bool success = nearZero(artificial.constant);
    artificialActive = false;
    artificial = Row{};
    if (!success) {
      rollbackJournal();
      releaseSymbol(art);
      return false;
    }
    SlotId slot = sym[art].slot;
    if (slot != kNoSlot) {
      if (!slots[slot].row.cells.empty()) {
        pivot(slot, anyPivotable(slots[slot].row));
      } else if (sym[tag.marker].type == SymType::Dummy) {
        // Only dummies left: the equality is implied by the others;
        // its marker keeps the (inert) row so it can be removed later.
        DummyColumn col = dummyColumn(tag.marker);
        bool inArtRow =
            std::any_of(col.rows.begin(), col.rows.end(), [slot](const auto& e) { return e.first == slot; });
        if (inArtRow) {
          pivotDummy(slot, tag.marker, col);
        } else {
          takeRow(art);
        }
      } else {
        takeRow(art);
      }
    }
    removeColumn(art);
    commitJournal();
    releaseSymbol(art);
    return true;
  }

  // Undo a createRow whose constraint was rejected (nothing reached the tableau).
  void discardRow(const SolverConstraint& cn, const Tag& tag, const std::vector<SymId>& created) {
    if (!cn.strength().isRequired()) { releaseLevel(cn.strength().priority()); }
    releaseSymbol(tag.marker);
    releaseSymbol(tag.other);
    for (SymId s : created) {
      varSyms.erase(symVar[s]->identity());
      releaseSymbol(s);
    }
  }

  void retainVars() {
    for (SymId s : termSyms) { ++sym[s].refs; }
  }

  void releaseVars(const SolverConstraint& cn) {
    for (const auto& term : cn.expression().terms()) {
      if (nearZero(term.coefficient)) { continue; }
      const void* key = term.variable.identity();
      SymId s = *varSyms.find(key);
      if (--sym[s].refs != 0) { continue; }
      // No constraint mentions it any more, so (up to rounding) no row does.
      if (sym[s].slot != kNoSlot) { takeRow(s); }
      removeColumn(s);
      releaseSymbol(s);
      varSyms.erase(key);
    }
  }

  Tag addConstraintImpl(const SolverConstraint& cn) {
    Tag tag;
    std::vector<SymId>& created = createdScratch;
    created.clear();
    Row row = createRow(cn, tag, created);
    SymId subject = chooseSubject(row, tag);
    if (subject == kNoSym && row.cells.empty()) {
      // Only dummies: a required equality implied by (or contradicting)
      // the required equalities present.
      if (!nearZero(row.constant)) {
        discardRow(cn, tag, created);
        throw UnsatisfiableConstraint(cn);
      }
      beginDummyEval();
      double c = row.dummies ? dummyCoefficient(row.dummies.get(), tag.marker) : 0.0;
      if (c == 0.0) { throw InternalSolverError("vxsolver: lost the marker of a redundant equality"); }
      solveForDummy(row, kNoSlot, tag.marker, c);  // a fresh dummy is nowhere else
      insertRow(tag.marker, std::move(row));
    } else if (subject == kNoSym) {
      if (!addWithArtificialVariable(std::move(row), tag)) {
        discardRow(cn, tag, created);
        throw UnsatisfiableConstraint(cn);
      }
    } else {
      solveFor(row, kNoSlot, subject);
      substitute(subject, row);
      insertRow(subject, std::move(row));
    }
    retainVars();
    optimize(false);
    infeasible.clear();
    return tag;
  }

  void removeErrorEffects(std::uint32_t li, SymId s, double weight) {
    if (s == kNoSym || sym[s].type != SymType::Error) { return; }
    if (sym[s].slot != kNoSlot) {
      objAddRow(li, slots[sym[s].slot].row, -weight);
    } else {
      objAddSym(li, s, -weight);
    }
  }

  // Takes a constraint (or an edit) that has left the books out of the
  // tableau; when a pivot fails, the tableau is built afresh without it.
  void removeFromTableau(const SolverConstraint& cn, const Tag& tag) {
    try {
      removeConstraintImpl(cn, tag);
    } catch (const InternalSolverError&) {
      ++recoveries;
      rebuild({});
      return;
    }
    compactIfGrown();
  }

  void removeConstraintImpl(const SolverConstraint& cn, const Tag& tag) {
    const Strength strength = cn.strength();
    if (!strength.isRequired()) {
      std::uint32_t li = levelIndex(strength.priority());
      removeErrorEffects(li, tag.marker, strength.weight());
      removeErrorEffects(li, tag.other, strength.weight());
    }
    if (sym[tag.marker].slot == kNoSlot) {
      if (sym[tag.marker].type == SymType::Dummy) {
        DummyColumn col = dummyColumn(tag.marker);
        SlotId slot = markerLeavingSlot(tag.marker, &col);
        if (slot == kNoSlot) { throw InternalSolverError("vxsolver: failed to find leaving row"); }
        pivotDummy(slot, tag.marker, col);
      } else {
        SlotId slot = markerLeavingSlot(tag.marker, nullptr);
        if (slot == kNoSlot) { throw InternalSolverError("vxsolver: failed to find leaving row"); }
        pivot(slot, tag.marker);
      }
    }
    takeRow(tag.marker);
    if (tag.other != kNoSym) {
      if (sym[tag.other].slot != kNoSlot) { takeRow(tag.other); }
      removeColumn(tag.other);
    }
    releaseSymbol(tag.marker);
    releaseSymbol(tag.other);
    if (!strength.isRequired()) { releaseLevel(strength.priority()); }
    releaseVars(cn);
    optimize(false);
    infeasible.clear();
  }

  // The coefficient a constraint's marker gets in its row as createRow makes it.
  static double markerCoefficient(const SolverConstraint& cn) {
    switch (cn.relation()) {
      case Relation::LessOrEqual: return 1.0;
      case Relation::GreaterOrEqual: return -1.0;
      case Relation::Equal: break;
    }
    return cn.strength().isRequired() ? 1.0 : -1.0;
  }

  // row constant += delta, in the tableau.
  void shiftRowConstant(SlotId t, double delta) {
    touch(t);
    Row& row = slots[t].row;
    row.constant += delta;
    SymId b = slots[t].basic;
    if (sym[b].type != SymType::External && row.constant < -kEps) { infeasible.push_back(b); }
  }

  // The constant of the constraint of `tag` moves by `delta`. Its marker m
  // gives way to m' = m - delta / k (k: the marker's coefficient in the
  // row as made, expression + k * m = 0), which keeps every row valid up
  // to its constant: only the
  // rows that mention the marker change, and a dual pass makes them
  // feasible again. False, with nothing changed, when that cannot be done
  // (a required constraint the others imply, or one that would contradict
  // them).
  bool shiftConstant(const Tag& tag, double k, double delta) {
    const SymId m = tag.marker;
    const double shift = delta / k;
    const bool dummy = sym[m].type == SymType::Dummy;
    if (dummy && sym[m].slot != kNoSlot) {
      return false;  // implied by the others: moved, it contradicts them
    }
    beginJournal();
    try {
      if (SlotId t = sym[m].slot; t != kNoSlot) {
        shiftRowConstant(t, -shift);
      } else if (dummy) {
        DummyColumn col = dummyColumn(m);
        for (const auto& [t, c] : col.rows) { shiftRowConstant(t, c * shift); }
      } else {
        std::vector<std::pair<SlotId, double>> column;
        for (SlotId t : symCol[m]) { column.emplace_back(t, slots[t].row.coefficientFor(m)); }
        for (const auto& [t, c] : column) { shiftRowConstant(t, c * shift); }
      }
      dualOptimize();
    } catch (const InternalSolverError&) {
      rollbackJournal();
      return false;
    }
    commitJournal();
    infeasible.clear();
    return true;
  }

  void suggest(EditInfo& info, double value) {
    const double delta = value - info.constant;
    info.constant = value;
    if (delta == 0.0) { return; }
    const SymId plus = info.tag.marker;
    const SymId minus = info.tag.other;
    if (SlotId t = sym[plus].slot; t != kNoSlot) {
      slots[t].row.constant -= delta;
      if (slots[t].row.constant < -kEps) { infeasible.push_back(plus); }
    } else if (SlotId t2 = sym[minus].slot; t2 != kNoSlot) {
      slots[t2].row.constant += delta;
      if (slots[t2].row.constant < -kEps) { infeasible.push_back(minus); }
    } else {
      for (SlotId t3 : symCol[plus]) {
        Row& row = slots[t3].row;
        row.constant += delta * row.coefficientFor(plus);
        SymId b = slots[t3].basic;
        if (sym[b].type != SymType::External && row.constant < -kEps) { infeasible.push_back(b); }
      }
    }
    dualOptimize();
    infeasible.clear();
  }

  void clear() {
    varSyms.clear();
    symVar.clear();
    termSyms.clear();
    constraints.clear();
    edits.clear();
    sym.clear();
    symCol.clear();
    freeSyms.clear();
    slots.clear();
    freeSlots.clear();
    levels.clear();
    negHeap = {};
    artificial = Row{};
    artificialActive = false;
    infeasible.clear();
    journal = Journal{};
  }

  std::size_t entries() const { return constraints.size() + edits.size(); }

  // Removals and suggestions that failed inside and were completed by a rebuild.
  std::size_t recoveries = 0;

  // Nodes per constraint or edit variable right after the last rebuild:
  // what a tableau without history holds.
  double nodesPerEntry = 2.0;

  // Builds the tableau afresh from the constraints and edit variables it
  // holds, less those in `gone`, in the order they first came; each edit
  // variable is back at its last suggestion. What stays was satisfiable
  // together; should one fail to go in all the same, it is left out and
  // the rest built again without it, so the tableau is never left half
  // updated.
  void rebuild(const std::unordered_set<const void*>& gone) {
    struct Staying {
      std::uint64_t order;
      const void* key;
      const ConstraintInfo* constraint;
      const EditInfo* edit;
    };
    std::vector<Staying> staying;
    staying.reserve(entries());
    // Moved out of the solver, the entries stay alive for `staying`.
    const IdentityMap<ConstraintInfo> oldConstraints = std::exchange(constraints, {});
    const IdentityMap<EditInfo> oldEdits = std::exchange(edits, {});
    oldConstraints.forEach([&](const void* key, const ConstraintInfo& info) {
      if (!gone.contains(key)) { staying.push_back({info.order, key, &info, nullptr}); }
    });
    oldEdits.forEach([&](const void* key, const EditInfo& info) {
      if (!gone.contains(key)) { staying.push_back({info.order, key, nullptr, &info}); }
    });
    std::sort(staying.begin(), staying.end(), [](const Staying& a, const Staying& b) { return a.order < b.order; });
    for (bool done = false; !done;) {
      clear();
      done = true;
      for (auto entry = staying.begin(); entry != staying.end(); ++entry) {
        try {
          if (const ConstraintInfo* info = entry->constraint) {
            Tag tag = addConstraintImpl(info->constraint);
            constraints.insert(entry->key, ConstraintInfo{info->constraint, tag, info->order});
          } else {
            // Back at the value it was added with, then at the one last suggested.
            const EditInfo& edit = *entry->edit;
            Tag tag = addConstraintImpl(edit.constraint);
            edits.insert(entry->key, EditInfo{edit.constraint, tag, edit.initial, edit.initial, edit.order});
            suggest(*edits.find(entry->key), edit.constant);
          }
        } catch (const SolverError&) {
          staying.erase(entry);
          done = false;
          break;
        }
      }
    }
    nodesPerEntry =
        std::max(2.0, static_cast<double>(nodePool.live()) / static_cast<double>(std::max<std::size_t>(1, entries())));
    freshSizeKnown = true;
  }

  // A removal leaves history in the dummy parts (nodes that only cancel
  // out), and every later removal walks it. Once it outgrows what a fresh
  // tableau holds, the tableau is built afresh: one build, paid for by
  // the many removals that made the history.
  void compactIfGrown() {
    const double fresh = nodesPerEntry * static_cast<double>(entries());
    if (static_cast<double>(nodePool.live()) > 2.0 * fresh + 1024.0) { rebuild({}); }
  }

  // Before the first removal the tableau has no history: what it holds
  // then is what a fresh one holds.
  void noteFreshSize() {
    if (!freshSizeKnown && entries() != 0) {
      nodesPerEntry = std::max(2.0, static_cast<double>(nodePool.live()) / static_cast<double>(entries()));
      freshSizeKnown = true;
    }
  }
  bool freshSizeKnown = false;
};

// ------------------------------------------------------------------ public

LayoutSolver::LayoutSolver() : impl_(std::make_unique<Impl>()) {}
LayoutSolver::~LayoutSolver() = default;
LayoutSolver::LayoutSolver(LayoutSolver&&) noexcept = default;
LayoutSolver& LayoutSolver::operator=(LayoutSolver&&) noexcept = default;

void LayoutSolver::addConstraint(const SolverConstraint& constraint) {
  Impl& s = *impl_;
  if (s.constraints.contains(constraint.identity())) { throw DuplicateConstraint(constraint); }
  Tag tag;
  try {
    tag = s.addConstraintImpl(constraint);
  } catch (const InternalSolverError& error) {
    // The tableau may be half updated: built again without it.
    s.rebuild({});
    throw InternalSolverError(std::string(error.what()) + " adding " + constraint.description());
  }
  s.constraints.insert(constraint.identity(), Impl::ConstraintInfo{constraint, tag, s.nextOrder++});
}

void LayoutSolver::removeConstraints(const std::vector<SolverConstraint>& leaving) {
  Impl& s = *impl_;
  std::unordered_set<const void*> gone(leaving.size());
  for (const auto& constraint : leaving) {
    if (!s.constraints.contains(constraint.identity()) || !gone.insert(constraint.identity()).second) {
      throw UnknownConstraint(constraint);
    }
  }
  if (leaving.size() * kRebuildShare < s.constraints.size()) {
    for (const auto& constraint : leaving) { removeConstraint(constraint); }
    return;
  }
  // What stays, added again in the order it first came.
  s.rebuild(gone);
}

void LayoutSolver::removeConstraint(const SolverConstraint& constraint) {
  Impl& s = *impl_;
  Impl::ConstraintInfo* found = s.constraints.find(constraint.identity());
  if (!found) { throw UnknownConstraint(constraint); }
  s.noteFreshSize();
  Impl::ConstraintInfo info = std::move(*found);
  s.constraints.erase(constraint.identity());
  s.removeFromTableau(info.constraint, info.tag);
}

namespace {

// Whether two constraints differ in their constant at most.
bool sameButConstant(const SolverConstraint& a, const SolverConstraint& b) {
  const auto& x = a.expression().terms();
  const auto& y = b.expression().terms();
  if (a.relation() != b.relation() || a.strength().priority() != b.strength().priority() ||
      a.strength().weight() != b.strength().weight() || x.size() != y.size()) {
    return false;
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!(x[i].variable == y[i].variable) || x[i].coefficient != y[i].coefficient) { return false; }
  }
  return true;
}

}  // namespace

void LayoutSolver::replaceConstant(const SolverConstraint& constraint, const SolverConstraint& replacement) {
  Impl& s = *impl_;
  Impl::ConstraintInfo* found = s.constraints.find(constraint.identity());
  if (!found) { throw UnknownConstraint(constraint); }
  if (s.constraints.contains(replacement.identity())) { throw DuplicateConstraint(replacement); }
  if (sameButConstant(constraint, replacement)) {
    const double delta = replacement.expression().constant() - constraint.expression().constant();
    Impl::ConstraintInfo info = *found;
    if (delta == 0.0 || s.shiftConstant(info.tag, Impl::markerCoefficient(constraint), delta)) {
      s.constraints.erase(constraint.identity());
      s.constraints.insert(replacement.identity(), Impl::ConstraintInfo{replacement, info.tag, info.order});
      return;
    }
  }
  removeConstraint(constraint);
  addConstraint(replacement);
}

bool LayoutSolver::hasConstraint(const SolverConstraint& constraint) const {
  return impl_->constraints.contains(constraint.identity());
}

std::size_t LayoutSolver::constraintCount() const { return impl_->constraints.size(); }

std::size_t LayoutSolver::recoveryCount() const { return impl_->recoveries; }

std::size_t LayoutSolver::bookkeepingSize() const { return impl_->nodePool.live(); }

void LayoutSolver::addEditVariable(const SolverVariable& variable, Strength strength) {
  Impl& s = *impl_;
  if (s.edits.contains(variable.identity())) { throw DuplicateEditVariable(variable); }
  if (strength.isRequired()) { throw BadRequiredStrength(); }
  const double initial = variable.value();
  SolverConstraint cn(variable, Relation::Equal, initial, strength);
  Tag tag;
  try {
    tag = s.addConstraintImpl(cn);
  } catch (const InternalSolverError& error) {
    s.rebuild({});
    throw InternalSolverError(std::string(error.what()) + " adding the edit variable " + variable.name());
  }
  s.edits.insert(variable.identity(), Impl::EditInfo{cn, tag, initial, initial, s.nextOrder++});
}

void LayoutSolver::removeEditVariable(const SolverVariable& variable) {
  Impl& s = *impl_;
  Impl::EditInfo* found = s.edits.find(variable.identity());
  if (!found) { throw UnknownEditVariable(variable); }
  s.noteFreshSize();
  Impl::EditInfo info = std::move(*found);
  s.edits.erase(variable.identity());
  s.removeFromTableau(info.constraint, info.tag);
}

bool LayoutSolver::hasVariable(const SolverVariable& variable) const {
  return impl_->varSyms.contains(variable.identity());
}

bool LayoutSolver::hasEditVariable(const SolverVariable& variable) const {
  return impl_->edits.contains(variable.identity());
}

std::size_t LayoutSolver::editVariableCount() const { return impl_->edits.size(); }

void LayoutSolver::suggestValue(const SolverVariable& variable, double value) {
  Impl& s = *impl_;
  Impl::EditInfo* found = s.edits.find(variable.identity());
  if (!found) { throw UnknownEditVariable(variable); }
  try {
    s.suggest(*found, value);
  } catch (const InternalSolverError&) {
    // The suggestion is recorded: the tableau built afresh holds it.
    ++s.recoveries;
    s.rebuild({});
  }
}

void LayoutSolver::updateVariables() {
  Impl& s = *impl_;
  for (SymId id = 0; id < s.symVar.size(); ++id) {
    if (s.symVar[id]) {
      SlotId t = s.sym[id].slot;
      double v = t == kNoSlot ? 0.0 : s.slots[t].row.constant;
      s.symVar[id]->setValue(v + 0.0);  // + 0.0 turns -0 into 0
    }
  }
}

void LayoutSolver::reset() { impl_->clear(); }

std::string LayoutSolver::debugDescription() const {
  Impl& s = *impl_;  // expanding dummy parts uses traversal scratch
  auto name = [&](SymId id) {
    static const char* const prefix[] = {"f", "v", "s", "e", "d"};
    return std::string(prefix[static_cast<int>(s.sym[id].type)]) + std::to_string(id);
  };
  std::ostringstream out;
  out << "Objective (by priority):\n";
  for (const auto& level : s.levels) {
    out << "  [" << level.priority << "] " << level.constant;
    for (SymId id = 0; id < level.coeff.size(); ++id) {
      if (level.coeff[id] != 0.0) { out << " + " << level.coeff[id] << "*" << name(id); }
    }
    if (level.dummies) {
      for (const auto& c : s.expandLeaves(level.dummies.get())) { out << " + " << c.coeff << "*" << name(c.sym); }
    }
    out << "\n";
  }
  out << "Tableau:\n";
  for (const auto& slot : s.slots) {
    if (slot.basic == kNoSym) { continue; }
    out << "  " << name(slot.basic) << " = " << slot.row.constant;
    for (const auto& c : slot.row.cells) { out << " + " << c.coeff << "*" << name(c.sym); }
    if (slot.row.dummies) {
      for (const auto& c : s.expandLeaves(slot.row.dummies.get())) { out << " + " << c.coeff << "*" << name(c.sym); }
    }
    out << "\n";
  }
  out << "Constraints: " << s.constraints.size() << ", edit variables: " << s.edits.size()
      << ", variables: " << s.varSyms.size() << "\n";
  return out.str();
}

}  // namespace vxsolver
