// Checks a tree written back with the names as given against the tree it
// was made of, with the tests' own Newick reader: the same shape, branch
// lengths and inner labels, and each taxon's name as the map gives it.
//   newick_check MAP WRITTEN_TREE GIVEN_TREE
#include "newick.h"
#include "scratch.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: newick_check MAP WRITTEN_TREE GIVEN_TREE\n";
        return 2;
    }
    try {
        const auto names = given_by_written(read_file(argv[1]));
        const NewickNode written = NewickReader(read_file(argv[2])).tree();
        const NewickNode given = NewickReader(read_file(argv[3])).tree();
        if (const std::string why = differs_but_for_names(written, given, names); !why.empty()) {
            std::cout << why << "\n";
            return 1;
        }
        std::cout << "the same tree, each taxon named as given\n";
        return 0;
    } catch (const std::exception& error) {
        std::cout << error.what() << "\n";
        return 1;
    }
}
