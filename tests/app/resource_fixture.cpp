// The fixture library needs one function of its own; the resources come from the object files
// linked in beside it.
__attribute__((visibility("default"))) int ResourceFixtureMarker() {
  return 1;
}
