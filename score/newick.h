// A Newick tree as a file holds it: one tree, rooted or unrooted, any node
// with any number of children, branch lengths where given, labels quoted
// or not; comments in square brackets and inner nodes' labels are read
// past.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TreeNode {
    int parent = -1;
    std::vector<int> children;
    std::string label;             // a leaf's, as the file names it
    std::optional<double> length;  // of the branch above it
    std::size_t line = 0;          // where the node's text ends, for messages
};

// The nodes, the root first; every other node after its parent.
struct Tree {
    std::vector<TreeNode> nodes;
};

// Reads the tree in a file's text; the file's name is for the messages,
// each of which names the line and what is wrong (status 1).
Tree parse_newick(const std::string& text, const std::string& file);
