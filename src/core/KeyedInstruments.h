#pragma once

#include "core/KeyedInstrument.h"

#include <string_view>
#include <vector>

namespace tappino {

// The six built-in keyed instruments. Each is built once on first use.
namespace KeyedInstruments {

const KeyedInstrument& harp();
const KeyedInstrument& marimba();
const KeyedInstrument& xylophone();
const KeyedInstrument& glockenspiel();
const KeyedInstrument& pizzicato();
// Piano, harp, marimba, xylophone, glockenspiel, pizzicato: the order their sounds enter the catalog.
const std::vector<KeyedInstrument>& all();

// The first instrument whose chord id or note sound ids include the id; null when none does.
const KeyedInstrument* instrumentForSoundID(std::string_view soundID);
// The first instrument with that series id; null when none has it.
const KeyedInstrument* instrumentForSeriesID(std::string_view seriesID);

}  // namespace KeyedInstruments

// The piano and shortcuts for it.
namespace PianoNocturne {

const KeyedInstrument& instrument();
std::string enterSoundID();
std::string soundIDForNote(std::string_view note);
std::string displayNameForNote(std::string_view note);
std::vector<std::vector<KeyNote>> rows();
const std::map<std::uint16_t, std::string>& keySounds();

}  // namespace PianoNocturne

}  // namespace tappino
