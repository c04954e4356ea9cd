#pragma once

// Root reads and writes every file whatever its permissions. While one of these lives,
// the file checks of this thread are made as an ordinary user, so that a file or
// folder without permission means the same to a test run as root.
#include <sys/fsuid.h>
#include <unistd.h>

class AsOrdinaryUser
{
  public:
    explicit AsOrdinaryUser(bool needed) : m_active(needed && geteuid() == 0)
    {
        if (m_active) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    ~AsOrdinaryUser()
    {
        if (m_active) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

  private:
    bool m_active;
};
