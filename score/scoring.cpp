// The scores of a column, and the order of the columns.
#include "scoring.h"

#include "report.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The nodes of the tree below `index`, children first, into the scoring
// tree's; the index it has there. Recursive, as the tree nests, which its
// reader bounds.
// NOLINTNEXTLINE(misc-no-recursion)
int add_below(const Tree& tree, int index, const std::map<std::string, int>& taxa, std::vector<int>& leaf_of,
              const std::string& file, ScoringTree& scoring) {
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
    ScoringTree::Node added;
    added.length = node.length.value_or(0);
    if (node.children.empty()) {
        const auto found = taxa.find(node.label);
        if (found == taxa.end()) {
            refuse(file + " line " + std::to_string(node.line) + ": the leaf " + shown_name(node.label) +
                   " names no taxon of the script");
        }
        if (leaf_of[static_cast<std::size_t>(found->second)] >= 0) {
            refuse(file + " line " + std::to_string(node.line) + ": the leaf " + shown_name(node.label) +
                   " names a taxon that another leaf names too");
        }
        leaf_of[static_cast<std::size_t>(found->second)] = index;
        added.taxon = found->second;
        added.last_taxon = found->second;
    }
    for (const int child : node.children) {
        const int at = add_below(tree, child, taxa, leaf_of, file, scoring);
        added.children.push_back(at);
        added.last_taxon = std::max(added.last_taxon, scoring.nodes[static_cast<std::size_t>(at)].last_taxon);
    }
    scoring.nodes.push_back(added);
    return static_cast<int>(scoring.nodes.size() - 1);
}

}  // namespace

ScoringTree scoring_tree(const Tree& tree, const std::vector<std::vector<std::string>>& names,
                         const std::string& file) {
    std::map<std::string, int> taxa;
    for (std::size_t taxon = 0; taxon < names.size(); ++taxon) {
        for (const std::string& name : names[taxon]) {
            const auto [at, added] = taxa.emplace(name, static_cast<int>(taxon));
            if (!added && at->second != static_cast<int>(taxon)) {
                refuse("taxa " + std::to_string(at->second) + " and " + std::to_string(taxon) + " are both " +
                       shown_name(name) + ": a leaf of that name would name either");
            }
        }
    }
    ScoringTree scoring;
    std::vector<int> leaf_of(names.size(), -1);
    (void)add_below(tree, 0, taxa, leaf_of, file, scoring);
    for (std::size_t taxon = 0; taxon < names.size(); ++taxon) {
        if (leaf_of[taxon] < 0) {
            refuse(file + ": no leaf names taxon " + std::to_string(taxon) + ", " +
                   shown_name(names[taxon][0]));
        }
    }
    return scoring;
}

namespace {

// The nodes below `node`, away from `from`, children first, into the
// rooted tree; the index each has there, or -1 for none. Recursive, as the tree nests.
// The node, the one the walk came from and the length of the branch
// between them: the order of the walk.
// NOLINTNEXTLINE(misc-no-recursion,bugprone-easily-swappable-parameters)
int add_away(const ScoringTree& tree, const std::vector<int>& parent, int node, int from, double length,
             ScoringTree& rooted) {
    const ScoringTree::Node& old = tree.nodes[static_cast<std::size_t>(node)];
    ScoringTree::Node added;
    added.taxon = old.taxon;
    added.length = length;
    added.last_taxon = old.taxon;
    std::vector<std::pair<int, double>> neighbours;
    for (const int child : old.children) {
        neighbours.emplace_back(child, tree.nodes[static_cast<std::size_t>(child)].length);
    }
    if (parent[static_cast<std::size_t>(node)] >= 0) {
        neighbours.emplace_back(parent[static_cast<std::size_t>(node)], old.length);
    }
    for (const auto& [next, next_length] : neighbours) {
        if (next == from) {
            continue;
        }
        const int at = add_away(tree, parent, next, node, next_length, rooted);
        if (at >= 0) {
            added.children.push_back(at);
            added.last_taxon =
                std::max(added.last_taxon, rooted.nodes[static_cast<std::size_t>(at)].last_taxon);
        }
    }
    // The children in the order of their last taxa, so that a change from
    // a taxon on reaches the last of them alone.
    std::stable_sort(added.children.begin(), added.children.end(), [&](int a, int b) {
        return rooted.nodes[static_cast<std::size_t>(a)].last_taxon <
               rooted.nodes[static_cast<std::size_t>(b)].last_taxon;
    });
    // What was the root of a tree of one child, once below it, leads to
    // no leaf: it adds nothing to either score.
    if (added.taxon < 0 && added.children.empty()) {
        return -1;
    }
    rooted.nodes.push_back(added);
    return static_cast<int>(rooted.nodes.size() - 1);
}

}  // namespace

ScoringTree rooted_at_hub(const ScoringTree& tree) {
    std::vector<int> parent(tree.nodes.size(), -1);
    int leaf = -1;
    for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
        for (const int child : tree.nodes[node].children) {
            parent[static_cast<std::size_t>(child)] = static_cast<int>(node);
        }
        if (tree.nodes[node].taxon == tree.nodes.back().last_taxon) {
            leaf = static_cast<int>(node);
        }
    }
    if (parent[static_cast<std::size_t>(leaf)] < 0) {
        return tree;
    }
    ScoringTree rooted;
    (void)add_away(tree, parent, parent[static_cast<std::size_t>(leaf)], -1, 0, rooted);
    return rooted;
}

int next_carried(std::vector<std::uint8_t>& states) {
    int taxon = static_cast<int>(states.size()) - 1;
    while (taxon > 0 && states[static_cast<std::size_t>(taxon)] == 3) {
        states[static_cast<std::size_t>(taxon--)] = 0;
    }
    ++states[static_cast<std::size_t>(taxon)];
    return taxon;
}

namespace {

// The second last taxon's leaf and the nodes from its parent to the hub,
// each marked; none below three taxa.
struct SecondPath {
    std::size_t leaf = 0;
    std::vector<std::size_t> nodes;
    std::vector<bool> on;
};

SecondPath second_path(const ScoringTree& tree) {
    SecondPath path;
    path.on.assign(tree.nodes.size(), false);
    const int last = tree.nodes.back().last_taxon;
    if (last < 2) {
        return path;
    }
    const std::size_t hub = tree.nodes.size() - 1;
    std::vector<std::size_t> parent(tree.nodes.size(), hub);
    for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
        for (const int child : tree.nodes[node].children) {
            parent[static_cast<std::size_t>(child)] = node;
        }
        if (tree.nodes[node].taxon == last - 1) {
            path.leaf = node;
        }
    }
    for (std::size_t node = path.leaf; node != hub;) {
        node = parent[node];
        path.nodes.push_back(node);
        path.on[node] = true;
    }
    return path;
}

}  // namespace

std::vector<std::vector<Step>> steps_of(const ScoringTree& tree) {
    const auto taxa = static_cast<std::size_t>(std::max(tree.nodes.back().last_taxon, 0));
    std::vector<std::vector<Step>> steps(taxa);
    for (std::size_t taxon = 0; taxon < taxa; ++taxon) {
        for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
            const ScoringTree::Node& n = tree.nodes[node];
            if (n.taxon >= 0 || n.last_taxon < static_cast<int>(taxon)) {
                continue;
            }
            std::size_t from = 0;
            while (tree.nodes[static_cast<std::size_t>(n.children[from])].last_taxon <
                   static_cast<int>(taxon)) {
                ++from;
            }
            steps[taxon].push_back({node, from});
        }
    }
    return steps;
}

Likelihood::Likelihood(const ScoringTree& tree, const Model& model)
    : steps_(steps_of(tree)),
      frequencies_(model.frequencies),
      invariable_(model.invariable),
      weight_((1 - model.invariable) / static_cast<double>(model.rates.size())),
      categories_(model.rates.size()),
      equal_rates_(std::all_of(model.frequencies.begin(), model.frequencies.end(),
                               [](double f) { return f == 0.25; }) &&
                   std::all_of(model.exchanges.begin(), model.exchanges.end(),
                               [&](double e) { return e == model.exchanges[0]; })),
      hub_(tree.nodes.size() - 1),
      equal_(tree.nodes.size() * model.rates.size()),
      columns_(tree.nodes.size() * model.rates.size() * 4),
      last_(model.rates.size()) {
    const Substitution substitution(model);
    const int last = tree.nodes.back().last_taxon;
    last_leaf_ = static_cast<std::size_t>(
        std::find_if(tree.nodes.begin(), tree.nodes.end(),
                     [&](const ScoringTree::Node& node) { return node.taxon == last; }) -
        tree.nodes.begin());
    for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
        first_child_.push_back(children_.size());
        for (const int child : tree.nodes[node].children) {
            const auto at = static_cast<std::size_t>(child);
            children_.push_back({at, tree.nodes[at].taxon, at});
        }
        // The variable sites' rates, scaled so that the mean rate of all
        // sites is 1.
        for (std::size_t c = 0; c < categories_; ++c) {
            set_branch(node, c, tree.nodes[node].length * model.rates[c] / (1 - model.invariable),
                       substitution);
        }
    }
    first_child_.push_back(children_.size());
    // The last taxon's leaf, the hub's last child, is scored at the hub.
    if (hub_ != last_leaf_) {
        children_.pop_back();
        --first_child_.back();
    }
    products_.assign((children_.size() + tree.nodes.size()) * categories_, {1, 1, 1, 1});
    lanes_.resize(4 * categories_);
    SecondPath second = second_path(tree);
    second_leaf_ = second.leaf;
    path_ = std::move(second.nodes);
    on_path_ = std::move(second.on);
    // The kernel of the model: the equal rates' or any, of one category
    // or of four, which the compiler unrolls, or of any count.
    if (equal_rates_) {
        kernel_ = categories_ == 1 ? kernel<true, 1>() : kernel<true, 0>();
    } else {
        kernel_ = categories_ == 1   ? kernel<false, 1>()
                  : categories_ == 4 ? kernel<false, 4>()
                                     : kernel<false, 0>();
    }
    for (Child& child : children_) {
        child.at = child.taxon >= 0 ? child.at * categories_ * 4
                                    : (first_child_[child.at + 1] + child.at) * categories_;
    }
}

// A node and a category, then the length in that category: the order of
// the loops that call it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void Likelihood::set_branch(std::size_t node, std::size_t c, double t, const Substitution& substitution) {
    Matrix4 p{};
    if (equal_rates_) {
        // The chance of each change, and the diagonal's excess over it.
        const double change = -std::expm1(-4 * t / 3) / 4;
        const double stay = std::exp(-4 * t / 3);
        equal_[node * categories_ + c] = {change, stay};
        for (std::size_t i = 0; i < 4; ++i) {
            for (std::size_t j = 0; j < 4; ++j) {
                p[i][j] = i == j ? change + stay : change;
            }
        }
    } else {
        p = substitution.transition(t);
    }
    for (std::size_t state = 0; state < 4; ++state) {
        for (std::size_t s = 0; s < 4; ++s) {
            columns_[(node * categories_ + c) * 4 + state][s] = p[s][state];
        }
    }
    if (node == last_leaf_) {
        for (std::size_t i = 0; i < 4; ++i) {
            for (std::size_t j = 0; j < 4; ++j) {
                last_[c][i][j] = frequencies_[i] * p[i][j];
            }
        }
    }
}

template <bool equal_rates>
void Likelihood::through_branch(std::size_t branch, std::size_t c, std::size_t categories,
                                const std::array<double, 4>& v, std::array<double, 4>& out) const {
    if constexpr (equal_rates) {
        const std::array<double, 2>& e = equal_[branch * categories + c];
        const double changed = e[0] * (v[0] + v[1] + v[2] + v[3]);
        for (std::size_t s = 0; s < 4; ++s) {
            out[s] = changed + e[1] * v[s];
        }
    } else {
        // By P's columns, each a vector of four: the same sums in the same
        // order as by its rows, in fewer instructions.
        const std::array<double, 4>* p = &columns_[(branch * categories + c) * 4];
        for (std::size_t s = 0; s < 4; ++s) {
            out[s] = p[0][s] * v[0] + p[1][s] * v[1] + p[2][s] * v[2] + p[3][s] * v[3];
        }
    }
}

// A node, then the range of its children, as a range reads.
template <bool equal_rates, std::size_t fixed_categories>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void Likelihood::update(std::size_t node, std::size_t from, std::size_t to, const std::uint8_t* states) {
    const std::size_t categories = fixed_categories > 0 ? fixed_categories : categories_;
    const std::size_t begin = first_child_[node];
    std::array<double, 4>* products = &products_[(begin + node) * categories];
    for (std::size_t k = from; k < to; ++k) {
        const Child& child = children_[begin + k];
        const std::array<double, 4>* before = products + k * categories;
        std::array<double, 4>* after = products + (k + 1) * categories;
        if (child.taxon >= 0) {
            const std::array<double, 4>* columns = &columns_[child.at + states[child.taxon]];
            for (std::size_t c = 0; c < categories; ++c) {
                for (std::size_t s = 0; s < 4; ++s) {
                    after[c][s] = before[c][s] * columns[c * 4][s];
                }
            }
            continue;
        }
        const std::array<double, 4>* below = &products_[child.at];
        for (std::size_t c = 0; c < categories; ++c) {
            std::array<double, 4> through{};
            through_branch<equal_rates>(child.branch, c, categories, below[c], through);
            for (std::size_t s = 0; s < 4; ++s) {
                after[c][s] = before[c][s] * through[s];
            }
        }
    }
}

template <bool equal_rates, std::size_t fixed_categories>
void Likelihood::at_hub(const std::array<double, 4>* hub, bool invariable, std::uint8_t state,
                        double* p) const {
    const std::size_t categories = fixed_categories > 0 ? fixed_categories : categories_;
    std::array<double, 4> variable{};
    for (std::size_t c = 0; c < categories; ++c) {
        const std::array<double, 4>& r = hub[c];
        if constexpr (equal_rates) {
            const std::array<double, 2>& e = equal_[last_leaf_ * categories + c];
            const double changed = e[0] * (r[0] + r[1] + r[2] + r[3]);
            for (std::size_t x = 0; x < 4; ++x) {
                variable[x] += 0.25 * (changed + e[1] * r[x]);
            }
        } else {
            const Matrix4& q = last_[c];
            for (std::size_t x = 0; x < 4; ++x) {
                variable[x] += r[0] * q[0][x] + r[1] * q[1][x] + r[2] * q[2][x] + r[3] * q[3][x];
            }
        }
    }
    for (std::size_t x = 0; x < 4; ++x) {
        p[x] = weight_ * variable[x];
    }
    if (invariable) {
        p[state] += invariable_ * frequencies_[state];
    }
}

template <bool equal_rates, std::size_t fixed_categories>
void Likelihood::four(const std::vector<std::uint8_t>& states, int changed, double* p) {
    const std::size_t categories = fixed_categories > 0 ? fixed_categories : categories_;
    for (const Step& step : steps_[static_cast<std::size_t>(changed)]) {
        update<equal_rates, fixed_categories>(step.node, step.from, children_of(step.node), states.data());
    }
    const bool same = invariable_ > 0 && std::all_of(states.begin(), states.end(),
                                                     [&](std::uint8_t state) { return state == states[0]; });
    at_hub<equal_rates, fixed_categories>(&products_[(first_child_[hub_ + 1] + hub_) * categories], same,
                                          states[0], p);
}

template <bool equal_rates, std::size_t fixed_categories>
void Likelihood::sixteen(const std::vector<std::uint8_t>& states, int changed, double* /*p*/) {
    const std::size_t categories = fixed_categories > 0 ? fixed_categories : categories_;
    // The nodes between the last two taxa take their children but the one
    // towards the second last; then the four states of that taxon's leaf
    // go up that path side by side, each to four columns at the hub: the
    // next sixteen columns' probabilities.
    for (const Step& step : steps_[static_cast<std::size_t>(changed)]) {
        const std::size_t count = children_of(step.node);
        update<equal_rates, fixed_categories>(step.node, step.from, on_path_[step.node] ? count - 1 : count,
                                              states.data());
    }
    std::array<double, 4>* lanes = lanes_.data();  // [state * categories + c]
    for (std::size_t m = 0; m < 4; ++m) {
        for (std::size_t c = 0; c < categories; ++c) {
            lanes[m * categories + c] = columns_[(second_leaf_ * categories + c) * 4 + m];
        }
    }
    for (std::size_t at = 0; at < path_.size(); ++at) {
        up_from<equal_rates, fixed_categories>(path_[at], at + 1 == path_.size());
    }
    const bool same = invariable_ > 0 && std::all_of(states.begin(), states.end() - 1,
                                                     [&](std::uint8_t state) { return state == states[0]; });
    for (std::size_t m = 0; m < 4; ++m) {
        at_hub<equal_rates, fixed_categories>(&lanes[m * categories], same && m == states[0], states[0],
                                              sixteen_[m].data());
    }
}

template <bool equal_rates, std::size_t fixed_categories>
void Likelihood::up_from(std::size_t node, bool hub) {
    const std::size_t categories = fixed_categories > 0 ? fixed_categories : categories_;
    const std::array<double, 4>* before =
        &products_[(first_child_[node] + node + children_of(node) - 1) * categories];
    for (std::size_t lane = 0; lane < 4 * categories; ++lane) {
        std::array<double, 4>& value = lanes_[lane];
        const std::size_t c = lane % categories;
        for (std::size_t s = 0; s < 4; ++s) {
            value[s] *= before[c][s];
        }
        if (!hub) {
            std::array<double, 4> through{};
            through_branch<equal_rates>(node, c, categories, value, through);
            value = through;
        }
    }
}

namespace {

// Each state's count, a byte each, of a set of states: 0x01000100 of {c, t}.
constexpr std::array<std::uint32_t, 16> counted = [] {
    std::array<std::uint32_t, 16> counts{};
    for (std::size_t set = 0; set < 16; ++set) {
        for (std::size_t s = 0; s < 4; ++s) {
            counts[set] |= static_cast<std::uint32_t>((set >> s) & 1u) << (8 * s);
        }
    }
    return counts;
}();

std::uint32_t count_of(std::uint32_t counts, std::size_t state) { return (counts >> (8 * state)) & 0xffu; }

std::uint32_t most_of(std::uint32_t counts) {
    return std::max(std::max(count_of(counts, 0), count_of(counts, 1)),
                    std::max(count_of(counts, 2), count_of(counts, 3)));
}

}  // namespace

namespace {

// A change from each taxon on, for the parsimony: the leaves of the taxa
// it changes, then the inner nodes above them, children first.
std::vector<std::vector<std::size_t>> parsimony_steps(const ScoringTree& tree) {
    const int last = tree.nodes.back().last_taxon;
    std::vector<std::vector<std::size_t>> steps(static_cast<std::size_t>(std::max(last, 0)));
    for (std::size_t taxon = 0; taxon < steps.size(); ++taxon) {
        for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
            if (tree.nodes[node].taxon >= static_cast<int>(taxon) && tree.nodes[node].taxon != last) {
                steps[taxon].push_back(node);
            }
        }
        for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
            if (tree.nodes[node].taxon < 0 && tree.nodes[node].last_taxon >= static_cast<int>(taxon)) {
                steps[taxon].push_back(node);
            }
        }
    }
    return steps;
}

}  // namespace

Parsimony::Parsimony(const ScoringTree& tree)
    : steps_(parsimony_steps(tree)),
      hub_(tree.nodes.size() - 1),
      hub_children_(tree.nodes.back().children.size()),
      sets_(tree.nodes.size()),
      costs_(tree.nodes.size()) {
    const int last = tree.nodes.back().last_taxon;
    for (const ScoringTree::Node& node : tree.nodes) {
        first_child_.push_back(children_.size());
        taxon_.push_back(node.taxon);
        for (const int child : node.children) {
            if (tree.nodes[static_cast<std::size_t>(child)].taxon != last) {
                children_.push_back(static_cast<std::size_t>(child));
            }
        }
    }
    first_child_.push_back(children_.size());
    SecondPath second = second_path(tree);
    path_ = std::move(second.nodes);
    on_path_ = std::move(second.on);
    if (!path_.empty()) {
        // The leaf's set is each lane's, not the node's.
        on_path_[second.leaf] = true;
        for (const std::vector<std::size_t>& steps : steps_) {
            off_path_.emplace_back();
            std::copy_if(steps.begin(), steps.end(), std::back_inserter(off_path_.back()),
                         [&](std::size_t node) { return !on_path_[node]; });
        }
        binary_path_ = std::all_of(path_.begin(), path_.end(), [&](std::size_t node) {
            return first_child_[node + 1] - first_child_[node] == 2;
        });
    }
}

void Parsimony::four(const std::vector<std::uint8_t>& states, int changed) {
    int* lengths = four_.data();
    if (states.empty()) {
        std::fill(lengths, lengths + 4, 0);
        return;
    }
    std::uint32_t counts = 0;
    int cost = 0;
    for (const std::size_t node : steps_[static_cast<std::size_t>(changed)]) {
        if (taxon_[node] >= 0) {
            sets_[node] = 1u << states[static_cast<std::size_t>(taxon_[node])];
            continue;
        }
        hartigan(node);
    }
    // The hub's counts, again: the hub is the last step.
    counts = 0;
    cost = 0;
    for (std::size_t k = first_child_[hub_]; k < first_child_[hub_ + 1]; ++k) {
        counts += counted[sets_[children_[k]]];
        cost += costs_[children_[k]];
    }
    // The hub comes last: the last taxon's leaf one child more, where its
    // state is among the most held, is no change.
    const std::uint32_t most = most_of(counts);
    for (std::size_t x = 0; x < 4; ++x) {
        lengths[x] = cost + static_cast<int>(hub_children_) -
                     static_cast<int>(std::max(most, count_of(counts, x) + 1));
    }
}

void Parsimony::hartigan(std::size_t node) {
    std::uint32_t counts = 0;
    int cost = 0;
    for (std::size_t k = first_child_[node]; k < first_child_[node + 1]; ++k) {
        counts += counted[sets_[children_[k]]];
        cost += costs_[children_[k]];
    }
    const std::uint32_t most = most_of(counts);
    std::uint32_t set = 0;
    for (std::size_t s = 0; s < 4; ++s) {
        set |= count_of(counts, s) == most ? 1u << s : 0u;
    }
    sets_[node] = set;
    costs_[node] = cost + static_cast<int>(first_child_[node + 1] - first_child_[node] - most);
}

void Parsimony::sixteen(const std::vector<std::uint8_t>& states, int changed) {
    // The nodes off the path between the last two taxa as they are; then
    // the four states of the second last taxon's leaf go up that path
    // side by side, each to four columns at the hub.
    for (const std::size_t node : off_path_[static_cast<std::size_t>(changed)]) {
        if (taxon_[node] >= 0) {
            sets_[node] = 1u << states[static_cast<std::size_t>(taxon_[node])];
        } else {
            hartigan(node);
        }
    }
    if (binary_path_) {
        fitch_lanes();
    } else {
        hartigan_lanes();
    }
}

void Parsimony::fitch_lanes() {
    // Fitch's count, where every node of the path has two children (the
    // hub two and the last taxon's leaf): the states both hold, or, where
    // they hold none together, either's and a change.
    std::array<std::uint32_t, 4> sets = {1, 2, 4, 8};
    std::array<int, 4> costs{};
    for (const std::size_t node : path_) {
        const std::size_t other = children_[first_child_[node]];
        const std::uint32_t set = sets_[other];
        const int cost = costs_[other];
        for (std::size_t m = 0; m < 4; ++m) {
            // Without branches, which the states would make unforeseeable:
            // 1 where the two sets meet, else 0.
            const std::uint32_t both = sets[m] & set;
            const std::uint32_t meet = static_cast<std::uint32_t>(both != 0);
            const std::uint32_t kept = (both & (0u - meet)) | ((sets[m] | set) & (meet - 1u));
            sets[m] = kept;
            costs[m] += cost + 1 - static_cast<int>(meet);
        }
    }
    // At the hub, the last taxon's state in the kept set is no change more;
    // where the sets did not meet, the loop above counted the change made.
    for (std::size_t m = 0; m < 4; ++m) {
        for (std::size_t x = 0; x < 4; ++x) {
            sixteen_[m][x] = costs[m] + 1 - static_cast<int>((sets[m] >> x) & 1u);
        }
    }
}

void Parsimony::hartigan_lanes() {
    std::array<std::uint32_t, 4> sets = {1, 2, 4, 8};
    std::array<int, 4> costs{};
    for (const std::size_t node : path_) {
        // The children but the last, towards the second last taxon.
        std::uint32_t counts = 0;
        int cost = 0;
        const std::size_t end = first_child_[node + 1] - 1;
        for (std::size_t k = first_child_[node]; k < end; ++k) {
            counts += counted[sets_[children_[k]]];
            cost += costs_[children_[k]];
        }
        const int children = static_cast<int>(end + 1 - first_child_[node]);
        for (std::size_t m = 0; m < 4; ++m) {
            const std::uint32_t lane = counts + counted[sets[m]];
            const std::uint32_t most = most_of(lane);
            if (node == hub_) {
                // The last taxon's leaf one child more: where its state is
                // among the most held, it is no change.
                for (std::size_t x = 0; x < 4; ++x) {
                    sixteen_[m][x] = cost + costs[m] + static_cast<int>(hub_children_) -
                                     static_cast<int>(std::max(most, count_of(lane, x) + 1));
                }
                continue;
            }
            std::uint32_t set = 0;
            for (std::size_t s = 0; s < 4; ++s) {
                set |= count_of(lane, s) == most ? 1u << s : 0u;
            }
            sets[m] = set;
            costs[m] += cost + children - static_cast<int>(most);
        }
    }
}
