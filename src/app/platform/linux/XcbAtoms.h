#pragma once

#include <xcb/xcb.h>

#include <initializer_list>
#include <vector>

namespace tappino {

// The atoms of the given names, in their order (XCB_ATOM_NONE where the server gives none). All are
// asked before any answer is read: one round trip to the server, not one per name.
std::vector<xcb_atom_t> internAtoms(xcb_connection_t* connection, std::initializer_list<const char*> names);

}  // namespace tappino
