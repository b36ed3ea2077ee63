// The translation unit that owns the shared precompiled gtkmm header of the libraries.
namespace ov::pch {
int libraryAnchor() {
  return 0;
}
}  // namespace ov::pch
