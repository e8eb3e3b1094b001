// Each column of the matrix scored on a tree, in the matrix's order: its
// probability under a model, by Felsenstein's pruning, and its parsimony
// length, by Fitch's count (Hartigan's at a node of more than two
// children).
//
// The columns change the last taxon fastest. So the tree is taken rooted
// at the node next to the last taxon's leaf, the hub: each four columns
// that differ in the last taxon alone share every node's partial result,
// and are scored together from the hub's; and each next four recompute
// only the nodes above the other taxa that changed. Both scores are the
// same wherever a tree is rooted (the models are reversible, and a
// parsimony length has no root).
#pragma once

#include "model.h"
#include "newick.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The tree as the scores walk it: its nodes children first, the root
// last, each leaf with its taxon.
struct ScoringTree {
    struct Node {
        int taxon = -1;             // a leaf's, else -1
        std::vector<int> children;  // by index in nodes
        double length = 0;          // of the branch above it
        int last_taxon = -1;        // the last taxon below it
    };
    std::vector<Node> nodes;
};

// The tree of a Newick tree, each leaf matched to the taxon whose name
// it is: names[taxon] are the names that a leaf of that taxon may have.
// Refused, naming the file and the leaf's line: a leaf that names no
// taxon, or a taxon twice, and a taxon without a leaf.
ScoringTree scoring_tree(const Tree& tree, const std::vector<std::vector<std::string>>& names,
                         const std::string& file);

// The same tree rooted at the hub, the last taxon's leaf the root's last
// child; a tree of one leaf as it is.
ScoringTree rooted_at_hub(const ScoringTree& tree);

// The states of the taxa but the last, a byte a taxon (0 to 3 for a, c,
// g, t), and the next of the matrix's order; the first taxon whose state
// changed.
int next_carried(std::vector<std::uint8_t>& states);
inline int next_column(std::vector<std::uint8_t>& states) {
    // Three times in four only the last of them changes: inline, in a
    // branch that the processor learns.
    if (states.back() < 3 || states.size() == 1) {
        ++states.back();
        return static_cast<int>(states.size()) - 1;
    }
    return next_carried(states);
}

// The steps that a change from each taxon on makes: each node that it
// reaches, children first, and the first of its children, in the order
// of their last taxa, that it reaches. The children before it are as
// they were, and so is the product of their results, which each node
// keeps after each child.
struct Step {
    std::size_t node;
    std::size_t from;
};
std::vector<std::vector<Step>> steps_of(const ScoringTree& tree);

// The probabilities of four columns at a time under a model, on a tree
// with every length, rooted at the hub.
class Likelihood {
public:
    Likelihood(const ScoringTree& tree, const Model& model);
    // Of the four columns whose other taxa have `states` and whose last
    // taxon is a, c, g and t, until the next call: the nodes above the
    // taxa from `changed` on are recomputed, the others kept from the
    // columns before (0 recomputes all).
    const double* probabilities(const std::vector<std::uint8_t>& states, int changed) {
        if (!path_.empty()) {
            if (static_cast<std::size_t>(changed) + 1 < states.size()) {
                (this->*kernel_)(states, changed, nullptr);
            }
            return sixteen_[states.back()].data();
        }
        if (states.empty()) {
            return frequencies_.data();
        }
        (this->*kernel_)(states, changed, four_.data());
        return four_.data();
    }

private:
    struct Child {
        std::size_t at;      // a leaf's columns of P, or an inner node's product of all its children
        int taxon;           // a leaf's, else -1
        std::size_t branch;  // its node, for its branch
    };
    // P(t) of a node's branch in a category times a vector.
    template <bool equal_rates>
    void through_branch(std::size_t branch, std::size_t c, std::size_t categories,
                        const std::array<double, 4>& v, std::array<double, 4>& out) const;
    // The products of a node's children from the from-th to before the
    // to-th.
    template <bool equal_rates, std::size_t fixed_categories>
    void update(std::size_t node, std::size_t from, std::size_t to, const std::uint8_t* states);
    // The four columns' probabilities of the hub's products; the
    // invariable sites' share where every taxon but the last has `state`.
    template <bool equal_rates, std::size_t fixed_categories>
    void at_hub(const std::array<double, 4>* hub, bool invariable, std::uint8_t state, double* p) const;
    std::size_t children_of(std::size_t node) const { return first_child_[node + 1] - first_child_[node]; }
    // What a node's branch of length t gives in a category: its columns
    // of P, and the equal rates' two chances or the last taxon's rows.
    void set_branch(std::size_t node, std::size_t c, double t, const Substitution& substitution);
    // Four columns from the hub's products; sixteen from the path of the
    // second last taxon, into sixteen_.
    template <bool equal_rates, std::size_t fixed_categories>
    void four(const std::vector<std::uint8_t>& states, int changed, double* p);
    template <bool equal_rates, std::size_t fixed_categories>
    void sixteen(const std::vector<std::uint8_t>& states, int changed, double* p);
    // The lanes from a node of the path to its parent, or at the hub.
    template <bool equal_rates, std::size_t fixed_categories>
    void up_from(std::size_t node, bool hub);
    using Kernel = void (Likelihood::*)(const std::vector<std::uint8_t>&, int, double*);
    template <bool equal_rates, std::size_t fixed_categories>
    Kernel kernel() const {
        return path_.empty() ? &Likelihood::four<equal_rates, fixed_categories>
                             : &Likelihood::sixteen<equal_rates, fixed_categories>;
    }
    Kernel kernel_ = nullptr;
    std::vector<std::vector<Step>> steps_;
    std::vector<Child> children_;           // of each node, from first_child_[node], by their last taxa
    std::vector<std::size_t> first_child_;  // and first_child_[node + 1]
    std::array<double, 4> frequencies_;
    double invariable_;
    double weight_;  // of each rate category
    std::size_t categories_;
    // Jukes and Cantor's model, whose every change is as likely: its
    // P(t) is the same on the diagonal and the same off it.
    bool equal_rates_;
    std::size_t hub_;
    std::size_t last_leaf_ = 0;  // the last taxon's node
    // For the equal rates, the chance of each change on each node's
    // branch in each category, and the diagonal's excess over it,
    // [node * categories + c].
    std::vector<std::array<double, 2>> equal_;
    // Of each leaf, in each category, the probability of each state at
    // its end, given each at its branch's start: P's columns,
    // [(node * categories + c) * 4 + state].
    std::vector<std::array<double, 4>> columns_;
    // Of each inner node, the products of its children's results in each
    // category, after none of them, one, ..., all:
    // [(first_child_[node] + node + k) * categories + c].
    std::vector<std::array<double, 4>> products_;
    // The last taxon's branch in each category, each row times the
    // frequency of its state at the hub.
    std::vector<Matrix4> last_;
    // The second last taxon's leaf, and the nodes from its parent to the
    // hub, each of which has the child towards it last; none below three
    // taxa.
    std::size_t second_leaf_ = 0;
    std::vector<std::size_t> path_;
    std::vector<bool> on_path_;
    // The path's values for each state of the second last taxon, and the
    // sixteen columns' probabilities that they give.
    std::vector<std::array<double, 4>> lanes_;
    std::array<std::array<double, 4>, 4> sixteen_{};
    std::array<double, 4> four_{};
};

// The parsimony lengths of four columns at a time, as the probabilities'.
class Parsimony {
public:
    explicit Parsimony(const ScoringTree& tree);
    // The four, until the next call.
    const int* lengths(const std::vector<std::uint8_t>& states, int changed) {
        if (!path_.empty()) {
            if (static_cast<std::size_t>(changed) + 1 < states.size()) {
                sixteen(states, changed);
            }
            return sixteen_[states.back()].data();
        }
        four(states, changed);
        return four_.data();
    }

private:
    // The steps of each change, each node's children as indices in the
    // node lists, leaves first in each step's list.
    std::vector<std::vector<std::size_t>> steps_;
    std::vector<std::size_t> first_child_;  // of each node, in children_
    std::vector<std::size_t> children_;
    std::vector<int> taxon_;  // of each node, or -1
    std::size_t hub_;
    std::size_t hub_children_;  // the hub's, the last taxon's leaf too
    // Of each node, the states of its set, a bit each, and the changes
    // below it.
    std::vector<std::uint32_t> sets_;
    std::vector<int> costs_;
    // The path from the second last taxon's leaf to the hub, as the
    // probabilities' (the leaf on it too), and the sixteen columns'
    // lengths.
    std::vector<std::size_t> path_;
    std::vector<bool> on_path_;
    std::vector<std::vector<std::size_t>> off_path_;  // the steps off it, of each change
    std::array<std::array<int, 4>, 4> sixteen_{};
    bool binary_path_ = false;  // two children at each node of the path, the hub's but its last taxon's
    // Hartigan's count at a node: the states held by the most children's
    // sets make its set, and each child whose set lacks them is a change.
    void hartigan(std::size_t node);
    void sixteen(const std::vector<std::uint8_t>& states, int changed);
    // The lanes up the path: by Fitch's count where it is of pairs, else
    // by Hartigan's.
    void fitch_lanes();
    void hartigan_lanes();
    void four(const std::vector<std::uint8_t>& states, int changed);
    std::array<int, 4> four_{};
};
