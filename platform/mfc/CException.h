// MFC's exception base: thrown by pointer; Delete frees an exception made
// with new (auto-delete, as every exception of ours is). Any thread.
#pragma once

class CException {
  public:
    explicit CException(bool autoDelete = true) : m_bAutoDelete(autoDelete) {}
    virtual ~CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    void Delete() {
        if (m_bAutoDelete)
            delete this;
    }

    bool m_bAutoDelete;
};
