// The program that owns the shared precompiled gtkmm header of the tests, tools and benchmarks.
int main() {
  return 0;
}
