#pragma once
// The names of the files the table keeps in its folder. Whatever else lies
// there (the executable, the player's own files) is never written, moved or
// removed by a save or by the recovery of an interrupted one.
#include <QString>
#include <QStringList>

namespace store {

// The files a save writes or removes: the two INI files, the cursor
// snapshot, the derived roads' swap state, the thirteen list files and the
// three record copies, the twelve table pictures, the five grid pictures and
// the coups held for the history.
const QStringList& tableFiles();
bool isTableFile(const QString& name);

} // namespace store
