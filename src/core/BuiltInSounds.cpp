/*
 * Builds the catalog of shipped sounds once: a hand-written list followed by the sounds each keyed
 * instrument contributes, held in a function-local static. Lookup by id scans the catalog in that
 * order. The id set is derived from the same catalog, so both lookups go through all() and force
 * the catalog to be built first.
 */
#include "core/BuiltInSounds.h"

#include "core/KeyedInstruments.h"
#include "core/Lasting.h"

namespace tappino {

namespace {

std::vector<BuiltInSound> buildCatalog() {
    // Each row gives id, display name, category and take count. The id is the file stem, so
    // "thock" with 4 takes needs thock-1.wav to thock-4.wav among the resources, while "click"
    // with 1 take needs just click.wav.
    std::vector<BuiltInSound> sounds{
        {"click", "カチッ", SoundCategory::typing, 1},
        {"typewriter", "タイプライター", SoundCategory::typing, 1},
        {"blueSwitch", "メカニカル（青軸風）", SoundCategory::typing, 1},
        {"redSwitch", "メカニカル（赤軸風）", SoundCategory::typing, 1},
        {"pop", "ポッ", SoundCategory::typing, 1},
        {"xylophone", "木琴", SoundCategory::instrument, 1},
        {"piano", "ピアノ", SoundCategory::instrument, 1},
        {"bell", "鈴", SoundCategory::instrument, 1},
        {"accent", "強い音", SoundCategory::action, 1},
        {"decide", "決定音", SoundCategory::action, 1},
        {"cancel", "キャンセル音", SoundCategory::action, 1},
        {"eraser", "消しゴム", SoundCategory::action, 1},
        {"switchTone", "切替音", SoundCategory::action, 1},
        {"thock", "コトコト", SoundCategory::typing, 4},
        {"creamy", "クリーミー", SoundCategory::typing, 4},
        {"clacky", "カチャカチャ", SoundCategory::typing, 4},
        {"laptop", "ノート PC", SoundCategory::typing, 4},
        {"woodKey", "木のキー", SoundCategory::typing, 4},
        {"bubble", "ポコポコ", SoundCategory::typing, 4},
        {"enterThunk", "Enter（重い）", SoundCategory::action, 3},
        {"enterClack", "Enter（歯切れ）", SoundCategory::action, 3},
        {"spaceThock", "スペース（低音）", SoundCategory::action, 3},
        {"spaceHollow", "スペース（軽い）", SoundCategory::action, 3},
        {"waterDrop", "雫", SoundCategory::nature, 3},
        {"metalDrip", "バケツの水滴", SoundCategory::nature, 3},
        {"stoneSkip", "水切り", SoundCategory::nature, 3},
        {"foamPop", "泡", SoundCategory::nature, 3},
        {"fingerSnap", "指パッチン", SoundCategory::nature, 3},
        {"nailClip", "爪切り", SoundCategory::nature, 3},
        {"glassFlick", "ガラスのコップ", SoundCategory::nature, 3},
        {"coinGlass", "コイン", SoundCategory::nature, 3},
        {"suzuBell", "鈴の音", SoundCategory::nature, 3},
        {"balloonPop", "風船", SoundCategory::nature, 3},
        {"batSwing", "素振り", SoundCategory::nature, 3},
        {"firework", "花火", SoundCategory::nature, 3},
        {"thunder", "雷", SoundCategory::nature, 3},
        {"steamWhistle", "汽笛", SoundCategory::nature, 3},
        {"skylark", "ひばり", SoundCategory::nature, 3},
        {"leaves", "笹薮", SoundCategory::nature, 3},
        {"cloth", "畳の箒", SoundCategory::nature, 3},
        {"matcha", "瓶", SoundCategory::nature, 3},
        {"orangePeel", "みかんの皮", SoundCategory::nature, 3},
        {"takuanBite", "たくあん", SoundCategory::nature, 3},
        {"snowStep", "雪を踏む", SoundCategory::nature, 3},
        {"arrowWhiz", "吹き矢", SoundCategory::nature, 3},
        {"slWhistle", "汽笛（SL）", SoundCategory::steamLocomotive, 3},
        {"slDraft", "ドラフト音", SoundCategory::steamLocomotive, 3},
        {"slDrain", "ドレン排出", SoundCategory::steamLocomotive, 3},
        {"slRod", "ロッドの音", SoundCategory::steamLocomotive, 3},
        {"slSafetyValve", "安全弁", SoundCategory::steamLocomotive, 3},
        {"slCompressor", "コンプレッサー", SoundCategory::steamLocomotive, 3},
        {"twStrike", "印字（タイプバー）", SoundCategory::typewriterSeries, 4},
        {"twBell", "マージンベル", SoundCategory::typewriterSeries, 3},
        {"twReturn", "キャリッジリターン", SoundCategory::typewriterSeries, 3},
        {"twSpace", "スペースバー", SoundCategory::typewriterSeries, 3},
        {"twFeed", "紙送り", SoundCategory::typewriterSeries, 3},
    };
    // Instrument sounds go after the hand-written ones, in KeyedInstruments::all() order. If an
    // instrument reused an id from above, soundForID would still return the hand-written entry,
    // because it stops at the first match.
    for (const auto& instrument : KeyedInstruments::all()) {
        auto own = instrument.sounds();
        sounds.insert(sounds.end(), own.begin(), own.end());
    }
    return sounds;
}

}  // namespace

const std::vector<BuiltInSound>& BuiltInSounds::all() {
    // A function-local static, so C++ runs buildCatalog exactly once even when several threads
    // make the first call together.
    static const std::vector<BuiltInSound>& catalog = lasting<std::vector<BuiltInSound>>(buildCatalog());
    return catalog;
}

const BuiltInSound* BuiltInSounds::soundForID(std::string_view id) {
    // Linear scan over all() with exact byte comparison and no case or Unicode folding, so "Click"
    // does not find "click".
    for (const auto& sound : all()) {
        if (sound.id() == id)
            return &sound;
    }
    return nullptr;
}

const std::set<std::string>& BuiltInSounds::soundIDs() {
    // Built by a lambda from all() that runs at once. The set drops duplicate ids and orders them
    // by byte value, so it can hold fewer ids than the catalog has entries.
    static const std::set<std::string>& ids = lasting<std::set<std::string>>([] {
        std::set<std::string> set;
        for (const auto& sound : all())
            set.insert(sound.id());
        return set;
    }());
    return ids;
}

}  // namespace tappino
