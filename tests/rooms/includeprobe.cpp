// Compiled, never linked, by the tests of the rooms' include folders: it
// includes the one header its test names, as a source file of the room
// would.
#include INCLUDE_PROBE_HEADER
