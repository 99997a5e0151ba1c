#pragma once
#include <QString>
#include <map>
#include <utility>
#include <vector>

class abiImage;

// Keeps the deletion of outputs and thumbnails away from the pictures of a batch: an output name may
// lead to an input (a name typed to match, a link), and deleting it would lose the user's original.
// The guard gathers the input, original input and temporary input of the images it is given and
// answers, by file identity, whether a path is one of them.
class ImageInputGuard
{
public:
    // The image's inputs as resolved with "?"; a name that cannot be resolved is passed over.
    void add(const abiImage &Image);
    // Every image of the main window's open batch; nothing without one.
    void addOpenBatch();
    bool protects(const QString &path) const;
    // Deletes the file at path when it exists and is no input; every failure is ignored.
    void deleteOutput(const QString &path) const;

private:
    void buildIndex() const;

    std::vector<QString> m_inputs;
    mutable bool m_indexed = false;
    // The inputs that exist, by device and inode, to find the candidates of a path at once.
    mutable std::multimap<std::pair<quint64, quint64>, QString> m_index;
};
