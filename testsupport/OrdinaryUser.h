#pragma once
#include <QString>
#include <functional>

// Permission tests must not pass because root ignores permissions. runAsOrdinaryUser runs the check in a
// child process that, when the tests run as root, first drops to the unprivileged user "nobody"; the
// child's return value (0 = pass) is the result. Folders the check uses must be opened up to others
// (openUpForOthers) because the sandbox belongs to root.
namespace OrdinaryUser {

// Runs check() as an ordinary user and returns its result, or -1 when the child could not run.
int run(const std::function<int()> &check);
bool isRoot();
// Makes path and everything below it readable, writable and searchable by everyone.
void openUpForOthers(const QString &path);

} // namespace OrdinaryUser
