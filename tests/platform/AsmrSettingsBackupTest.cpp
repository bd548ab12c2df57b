#include "app/model/AsmrSettingsBackup.h"
#include "app/model/StoredSettings.h"
#include "support/FakeDefaults.h"

#include <gtest/gtest.h>

namespace tappino {
namespace {

// The restore offer stands for a stored copy of the settings: data under the key, even data that
// no longer decodes (restoring then keeps it and says why); a value of another kind is no copy.
TEST(AsmrSettingsBackupTest, OnlyDataUnderTheKeyIsAStoredBackup) {
    const std::string key(AsmrSettingsBackup::defaultsKey);
    struct Case {
        const char* name;
        QVariant value;
        bool stored;
    };
    const Case cases[] = {
        {"nothing", QVariant(), false},
        {"a text", QVariant(QStringLiteral("{}")), false},
        {"a number", QVariant(7), false},
        {"a flag", QVariant(true), false},
        {"data that decodes", QVariant(QByteArray(StoredSettings::encode(DeciderSettings{})->c_str())), true},
        {"data that does not decode", QVariant(QByteArray("not json")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDefaults defaults;
        if (c.value.isValid())
            defaults.setValue(key, c.value);
        EXPECT_EQ(AsmrSettingsBackup::isStored(defaults), c.stored);
    }
}

}  // namespace
}  // namespace tappino
