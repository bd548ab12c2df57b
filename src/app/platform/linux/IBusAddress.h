#pragma once

#include <QString>

namespace tappino {

// Finds the address of the running IBus daemon's own bus, the way IBus's clients do: IBUS_ADDRESS,
// else the address file of this machine and display. An address whose daemon has exited is no address.
namespace IBusAddress {

QString find();

// The address file that a daemon for this machine and display writes (IBUS_ADDRESS_FILE when set).
QString addressFile();

// The address recorded in an address file's text; empty when absent or when its daemon is gone.
QString parseAddressFile(const QByteArray& contents);

}  // namespace IBusAddress
}  // namespace tappino
