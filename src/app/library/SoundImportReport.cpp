/*
 * Builds the user-facing summary of one import from SoundImporter's result. Added and shortened
 * sounds are reported by count alone. Skipped files are split into those of an unsupported format,
 * listed by name only, and every other failure, listed with its reason. An empty result still
 * yields one line.
 */
#include "app/library/SoundImportReport.h"

#include "app/labels/Localized.h"

namespace tappino {

QStringList soundImportResultLines(const SoundImporter::ImportResult& result) {
    QStringList lines;
    if (!result.added.empty())
        lines << L("%1 件追加しました").arg(result.added.size());
    QStringList unsupported;
    QStringList failed;
    for (const SoundImporter::Skipped& skipped : result.skipped) {
        // Unsupported files are recognised by comparing reason texts, so this works only while the
        // importer puts exactly unsupportedReason() into each such entry.
        if (skipped.reason == SoundImporter::unsupportedReason())
            unsupported << QString::fromStdString(skipped.file);
        else
            failed << L("%1（%2）")
                          .arg(QString::fromStdString(skipped.file), QString::fromStdString(skipped.reason));
    }
    // One pass over each format, so a name holding "%2" stays as it is.
    if (!unsupported.isEmpty())
        lines << L("%1 件は対応していない形式のため飛ばしました: %2")
                     .arg(QString::number(unsupported.size()), unsupported.join(L("、")));
    if (!failed.isEmpty())
        lines
            << L("%1 件は取り込めませんでした: %2").arg(QString::number(failed.size()), failed.join(L("、")));
    if (!result.trimmed.empty())
        lines << L("%1 件は長いので先頭 2 秒だけ使います").arg(result.trimmed.size());
    if (lines.isEmpty())
        lines << L("取り込む音がありませんでした");
    return lines;
}

}  // namespace tappino
