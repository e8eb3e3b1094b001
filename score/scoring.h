// Each column of the matrix scored on a tree, in the matrix's order: its
// probability under a model, by Felsenstein's pruning, and its parsimony
// length, by Fitch's count (Hartigan's at a node of more than two
// children). The columns change the last taxon fastest, so each column's
// scores recompute only the nodes above the taxa that changed.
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

// The states of a column, a byte a taxon (0 to 3 for a, c, g, t), and the
// next column of the matrix's order; the first taxon whose state changed.
int next_column(std::vector<std::uint8_t>& states);

// A column's probability under a model, on a tree with every length.
class Likelihood {
public:
    Likelihood(const ScoringTree& tree, const Model& model);
    // Of the column; the nodes above the taxa from `changed` on are
    // recomputed, the others kept from the column before (0 recomputes
    // all).
    double probability(const std::vector<std::uint8_t>& states, int changed);

private:
    // The partial likelihoods of an inner node, of its children's.
    void update(std::size_t node, const std::vector<std::uint8_t>& states);
    const ScoringTree& tree_;
    std::array<double, 4> frequencies_;
    double invariable_;
    double weight_;  // of each rate category
    std::size_t categories_;
    // P of each node's branch in each category, [node * categories + c].
    std::vector<Matrix4> transitions_;
    // The partial likelihoods of each node in each category.
    std::vector<std::array<double, 4>> partials_;
};

// A column's parsimony length on a tree, which needs no lengths.
class Parsimony {
public:
    explicit Parsimony(const ScoringTree& tree);
    int length(const std::vector<std::uint8_t>& states, int changed);

private:
    const ScoringTree& tree_;
    std::vector<std::uint8_t> sets_;  // the states of each node's set, a bit each
    std::vector<int> costs_;          // the changes below each node
};
