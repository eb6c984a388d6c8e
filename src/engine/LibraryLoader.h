#pragma once
#include <string>

// Optional libraries, loaded the first time they are needed rather than with the program (SDL_image,
// SDL_mixer, libcurl: see each one's table for why). Each library has one list of the functions the
// game calls, an X-macro of X(member, symbol) pairs, from which its table's members and their
// binding are made, and this one loader opens the library and resolves the list. Built with the CMake
// option MOFU_LINK_OPTIONAL the libraries are linked instead: the same lists take the linked
// functions, and nothing is opened at run time.
namespace eng {

class LibraryLoader {
public:
    // Opens the library and binds its table with `bind(lib, why)`: false, with the reason in `why`
    // ("<library> cannot be loaded: ..." or "<library> has no <function>"), when either fails. A
    // library that lacks a function stays loaded: one is not unloaded halfway.
    template <class Bind>
    static bool load(const char* soname, const char* library, std::string& why, Bind bind) {
#ifdef MOFU_LINK_OPTIONAL
        (void)soname;
        (void)library;
        return bind(nullptr, why);
#else
        void* lib = open(soname, library, why);
        return lib && bind(lib, why);
#endif
    }

    static void* open(const char* soname, const char* library, std::string& why);
    // The function `name` of an opened library; nullptr, with the reason in `why`, when it has none.
    static void* find(void* lib, const char* library, const char* name, std::string& why);
};

}  // namespace eng

// A member of a library's table for each pair of its list, typed as the library's header declares it.
#define MOFU_LIBRARY_SLOT(member, symbol) decltype(&symbol) member = nullptr;

// Binds one pair inside the `bind` of LibraryLoader::load, with `table` (the table being filled),
// `library` (its name for messages), `lib` and `why` in scope.
#ifdef MOFU_LINK_OPTIONAL
#define MOFU_LIBRARY_BIND(member, symbol) table.member = &symbol;
#else
#define MOFU_LIBRARY_BIND(member, symbol)                                                                              \
    if (!(table.member = reinterpret_cast<decltype(&symbol)>(::eng::LibraryLoader::find(lib, library, #symbol, why)))) \
        return false;
#endif
