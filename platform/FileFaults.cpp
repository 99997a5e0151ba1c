/*
 * Keeps two replaceable callbacks for the whole program, one that can make a file call fail and
 * one that can report free space. Each setter swaps a callback in and hands the old one back. A
 * Scope keeps that old one until its destructor restores it, so nested guards must end in reverse
 * order.
 */
#include "platform/FileFaults.h"

namespace FileFaults {
namespace {

Hook &hookRef()
{
    static Hook hook;
    return hook;
}

FreeSpaceHook &freeRef()
{
    static FreeSpaceHook hook;
    return hook;
}

} // namespace

Hook setHook(Hook hook)
{
    Hook previous = std::move(hookRef());
    hookRef() = std::move(hook);
    return previous;
}

FreeSpaceHook setFreeSpaceHook(FreeSpaceHook hook)
{
    FreeSpaceHook previous = std::move(freeRef());
    freeRef() = std::move(hook);
    return previous;
}

int check(Op op, const QString &path)
{
    const Hook &hook = hookRef();
    return hook ? hook(op, path) : 0;
}

std::optional<quint64> freeSpace(const QString &path)
{
    const FreeSpaceHook &hook = freeRef();
    if (!hook)
        return std::nullopt;
    return hook(path);
}

Scope::Scope(Hook hook) : m_isFree(false), m_previous(setHook(std::move(hook))) {}

Scope::Scope(FreeSpaceHook hook) : m_isFree(true), m_previousFree(setFreeSpaceHook(std::move(hook))) {}

Scope::~Scope()
{
    // Only the member that matches the constructor used was filled, so the flag picks which hook
    // goes back.
    if (m_isFree)
        setFreeSpaceHook(std::move(m_previousFree));
    else
        setHook(std::move(m_previous));
}

} // namespace FileFaults
