#pragma once

namespace tagsmith {

// While one lives on a thread, the conversions there keep the folder of the last script
// they wrote open for the next page, which takes it again only while its folder's path
// still leads to that same folder: for a run of pages converted one after the other,
// where most share a folder. The folder is closed when the last one on the thread ends,
// so that nothing is held open once the run is over.
class FoldersKeptOpen {
public:
    FoldersKeptOpen();
    ~FoldersKeptOpen();  // NOLINT(performance-trivially-destructible): closes on POSIX
    FoldersKeptOpen(const FoldersKeptOpen&) = delete;
    FoldersKeptOpen& operator=(const FoldersKeptOpen&) = delete;
};

}  // namespace tagsmith
