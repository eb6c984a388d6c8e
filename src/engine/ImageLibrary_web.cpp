#include "engine/ImageLibrary.h"

// A browser build has no SDL_image: it never reads or writes picture files (the page takes its own
// screenshots).
const ImageLibrary* ImageLibrary::get() { return nullptr; }

const char* ImageLibrary::why() { return "a browser build reads and writes no picture files"; }

std::string ImageLibrary::writePng(SDL_Surface*, const std::string&) { return why(); }
