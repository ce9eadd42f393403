/*
 * Keeps the shared window table and carries messages and jobs between the queues of the threads. A
 * sent message is put on the receiver's list; the receiver takes it off, runs it with the lock
 * released, marks it replied and wakes the sender. A waiting sender goes on serving its own sent
 * list, so two threads that send to each other do not block. Display work travels the same way, as
 * a job in place of a window message. Because functions given the held lock may release it for a
 * while, a Window pointer found before such a call has to be looked up again after it.
 */
#include "platform/window/WindowSystem.h"

#include "platform/window/SdlDisplay.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Threads.h"

#include <algorithm>
#include <cctype>

namespace {

// Ends the calling thread's queue when the thread ends: its windows go
// without messages and the senders waiting on it get 0.
struct QueueOwner {
    // Stays 0 until currentQueue makes a queue for this thread, so a thread without one has
    // nothing to clean up.
    DWORD threadId = 0;
    ~QueueOwner() {
        if (threadId == 0)
            return;
        auto& system = WindowSystem::instance();
        std::lock_guard held(system.lock);
        auto found = system.queues.find(threadId);
        if (found == system.queues.end())
            return;
        MessageQueue& queue = *found->second;
        queue.alive = false;
        // A null sender means that nobody waits for the answer.
        for (auto& sent : queue.sent) {
            if (sent->sender) {
                sent->replied = true;
                sent->sender->changed.notify_all();
            }
        }
        queue.sent.clear();
        // The handles are collected first because forget erases from the map being walked. It also
        // takes children along, so a later handle in the list may already be gone, which forget
        // tolerates.
        std::vector<HWND> owned;
        for (auto& [handle, window] : system.windows)
            if (window->threadId == threadId)
                owned.push_back(handle);
        for (HWND handle : owned) {
            // The display still holds the SDL side of a top-level window.
            if (Window* window = system.find(handle); window && !window->parent)
                system.queueDisplayJob([handle] { SdlDisplay::instance().destroyWindow(handle); });
            system.forget(handle);
        }
        // Erased last, since forget still looks the queue up to clear its timers and messages.
        system.queues.erase(found);
    }
};
thread_local QueueOwner queueOwner;

} // namespace

std::string lowerCase(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Reads the atom table, so the lock must be held when the name may be an atom. An atom the table
// does not know becomes its number as text: 0xC001 gives "#49153". Null gives an empty string.
std::string nameText(LPCSTR name) {
    if (!name)
        return {};
    if (!IS_INTRESOURCE(name))
        return name;
    auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    auto& system = WindowSystem::instance();
    auto found = system.atoms.find(atom);
    return found == system.atoms.end() ? "#" + std::to_string(atom) : found->second.name;
}

WindowSystem& WindowSystem::instance() {
    // A pointer that is never deleted, so a QueueOwner destructor that runs late can still take
    // the lock.
    static WindowSystem* system = new WindowSystem; // lives to the very end of the process
    return *system;
}

HWND WindowSystem::newHandle() {
    // The first handle is 0x10012 and numbers are not reused, so a stale handle finds nothing
    // instead of someone else's window.
    nextHandle_ += 2;
    return reinterpret_cast<HWND>(nextHandle_);
}

Window* WindowSystem::find(HWND handle) {
    auto found = windows.find(handle);
    // A window marked destroying counts as absent here, while forget searches the map itself and
    // can still remove it.
    return found == windows.end() || found->second->destroying ? nullptr : found->second.get();
}

std::shared_ptr<WindowClass> WindowSystem::findClass(const std::string& name) {
    auto found = classes.find(lowerCase(name));
    return found == classes.end() ? nullptr : found->second;
}

MessageQueue* WindowSystem::queueOf(DWORD threadId) {
    auto found = queues.find(threadId);
    return found == queues.end() ? nullptr : found->second.get();
}

MessageQueue& WindowSystem::currentQueue() {
    DWORD id = GetCurrentThreadId();
    // The lookup leaves an empty slot for a new thread. Filling it also arms queueOwner, which
    // takes the queue down again when the thread ends.
    auto& slot = queues[id];
    if (!slot) {
        slot = std::make_shared<MessageQueue>(id);
        queueOwner.threadId = id;
    }
    return *slot;
}

HWND WindowSystem::topLevelOf(HWND handle) {
    Window* window = find(handle);
    // Yields null, not the last window reached, when a parent on the way up is no longer in the
    // table.
    while (window && window->parent)
        window = find(window->parent);
    return window ? window->handle : nullptr;
}

bool WindowSystem::isDescendant(HWND handle, HWND ancestor) {
    // The walk starts at the window itself, so a window counts as its own descendant.
    for (Window* window = find(handle); window; window = find(window->parent))
        if (window->handle == ancestor)
            return true;
    return false;
}

bool WindowSystem::isVisible(HWND handle) {
    Window* window = find(handle);
    if (!window)
        return false;
    // One hidden ancestor is enough to hide the window, whose own WS_VISIBLE bit stays set.
    for (; window; window = find(window->parent))
        if (!(window->style & WS_VISIBLE))
            return false;
    return true;
}

POINT WindowSystem::screenOrigin(HWND handle) {
    POINT origin{0, 0};
    // Each rect is relative to the parent, so the offsets add up: a child at (10, 20) in a
    // top-level window at (100, 50) starts at (110, 70).
    for (Window* window = find(handle); window; window = find(window->parent)) {
        origin.x += window->rect.left;
        origin.y += window->rect.top;
    }
    return origin;
}

HWND WindowSystem::windowAt(HWND topLevel, POINT point) {
    Window* window = find(topLevel);
    bool descended = true;
    // Each pass goes one level down. The first visible child that contains the point wins, as
    // children are kept top first, and the point is moved into its coordinates: (30, 40) in a
    // child at (10, 20) becomes (20, 20). Right and bottom edges lie outside.
    while (window && descended) {
        descended = false;
        for (HWND child : window->children) {
            Window* c = find(child);
            if (!c || !(c->style & WS_VISIBLE))
                continue;
            if (point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
                point.y < c->rect.bottom) {
                point.x -= c->rect.left;
                point.y -= c->rect.top;
                window = c;
                descended = true;
                break;
            }
        }
    }
    return window ? window->handle : nullptr;
}

void WindowSystem::invalidate(Window& window, const RECT* rect, bool erase) {
    RECT client{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
    RECT area = client;
    if (rect) {
        area.left = std::max(rect->left, client.left);
        area.top = std::max(rect->top, client.top);
        area.right = std::min(rect->right, client.right);
        area.bottom = std::min(rect->bottom, client.bottom);
    }
    // An area clipped to nothing causes no paint and does not wake the thread.
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    // One rectangle holds all pending damage, so areas are joined to their bounding box:
    // (0,0,10,10) and (50,50,60,60) give (0,0,60,60). The old update counts only while needsPaint
    // is set.
    if (window.needsPaint) {
        window.update.left = std::min(window.update.left, area.left);
        window.update.top = std::min(window.update.top, area.top);
        window.update.right = std::max(window.update.right, area.right);
        window.update.bottom = std::max(window.update.bottom, area.bottom);
    } else {
        window.update = area;
        window.needsPaint = true;
    }
    // One request to erase holds for the whole pending paint, even if later ones do not ask for
    // it.
    window.eraseOnPaint = window.eraseOnPaint || erase;
    if (MessageQueue* queue = queueOf(window.threadId))
        queue->notify();
}

MSG WindowSystem::makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    msg.pt = cursor;
    return msg;
}

bool WindowSystem::post(DWORD threadId, const MSG& msg) {
    MessageQueue* queue = queueOf(threadId);
    if (!queue)
        return false;
    queue->posted.push_back({msg, {}});
    queue->notify();
    return true;
}

bool WindowSystem::postInput(DWORD threadId, const MSG& msg, const InputSnapshot& input) {
    MessageQueue* queue = queueOf(threadId);
    if (!queue)
        return false;
    auto& kind = queue->input;
    // Only the newest entry is a candidate for merging, so a click queued between two moves keeps
    // its place between them.
    if (msg.message == WM_MOUSEMOVE && !kind.empty()) {
        QueuedMessage& last = kind.back();
        if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == msg.hwnd) {
            last.msg = msg;
            last.input = input;
            queue->notify();
            return true;
        }
    }
    kind.push_back({msg, input});
    queue->notify();
    return true;
}

LRESULT WindowSystem::call(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = nullptr;
    {
        // The procedure is copied under the lock and called after its release, because it may call
        // window functions that take the lock. A window that is gone answers 0.
        auto& system = instance();
        std::lock_guard held(system.lock);
        if (Window* window = system.find(handle))
            procedure = window->procedure;
    }
    return procedure ? procedure(handle, message, wParam, lParam) : 0;
}

void WindowSystem::handleSent(const std::shared_ptr<SentMessage>& sent) {
    auto& system = instance();
    MessageQueue* queue;
    {
        std::lock_guard held(system.lock);
        queue = &system.currentQueue();
        // Handling nests when the procedure itself sends and waits. Inner messages finish first,
        // so pop_back below removes this very entry.
        queue->handling.push_back(sent);
    }
    LRESULT result = 0;
    if (sent->job)
        sent->job();
    else
        result = call(sent->window, sent->message, sent->wParam, sent->lParam);
    std::lock_guard held(system.lock);
    queue->handling.pop_back();
    // Something may have answered while the procedure ran; that earlier result then stands and the
    // sender is not woken twice.
    if (!sent->replied) {
        sent->result = result;
        sent->replied = true;
        if (sent->sender)
            sent->sender->changed.notify_all();
    }
}

void WindowSystem::handleAllSent(std::unique_lock<std::mutex>& held, MessageQueue& queue) {
    while (!queue.sent.empty()) {
        auto sent = queue.sent.front();
        // Taken off the list before the lock is released, so a nested call cannot run the same
        // message again.
        queue.sent.pop_front();
        held.unlock();
        handleSent(sent);
        held.lock();
    }
}

LRESULT WindowSystem::sendTo(std::unique_lock<std::mutex>& held, MessageQueue& target,
                             std::shared_ptr<SentMessage> sent, bool wait) {
    MessageQueue& own = currentQueue();
    sent->sender = wait ? &own : nullptr;
    target.sent.push_back(sent);
    target.notify();
    if (!wait)
        return 0;
    // The condition is tested under the lock, so an answer cannot slip in between test and wait.
    // If the target is the thread's own queue, the message is found in own.sent and handled right
    // here.
    while (!sent->replied) {
        if (!own.sent.empty())
            handleAllSent(held, own);
        else
            own.changed.wait(held);
    }
    return sent->result;
}

void WindowSystem::runQueuedJobs() {
    std::unique_lock held(lock);
    MessageQueue* queue = queueOf(GetCurrentThreadId());
    while (queue) {
        // The search starts afresh on each pass because the list may change while the lock is
        // released. Jobs keep their order among themselves but overtake sent window messages.
        auto job = std::find_if(
            queue->sent.begin(), queue->sent.end(),
            [](const std::shared_ptr<SentMessage>& sent) { return static_cast<bool>(sent->job); });
        if (job == queue->sent.end())
            return;
        auto sent = *job;
        queue->sent.erase(job);
        held.unlock();
        handleSent(sent);
        held.lock();
    }
}

bool WindowSystem::onDisplayThread() const {
    return displayThread == GetCurrentThreadId() || displayThread == 0;
}

void WindowSystem::runOnDisplayThread(std::function<void()> job) {
    std::unique_lock held(lock);
    if (onDisplayThread()) {
        // std::mutex is not recursive, so a job that takes the lock would block on itself if it
        // were still held.
        held.unlock();
        job();
        return;
    }
    // Without a queue on the display thread the job is dropped. CreateWindowExA notices this
    // because its flag stays false.
    MessageQueue* target = queueOf(displayThread);
    if (!target)
        return;
    auto sent = std::make_shared<SentMessage>();
    sent->job = std::move(job);
    sendTo(held, *target, sent, true);
}

void WindowSystem::runSoonOnDisplayThread(std::function<void()> job) {
    std::unique_lock held(lock);
    if (onDisplayThread()) {
        held.unlock();
        job();
        return;
    }
    queueDisplayJob(std::move(job));
}

// Unlike sendTo, this does not call currentQueue, so a thread that is ending can use it without
// getting a new queue.
void WindowSystem::queueDisplayJob(std::function<void()> job) {
    MessageQueue* target = queueOf(displayThread);
    if (!target)
        return;
    auto sent = std::make_shared<SentMessage>();
    sent->job = std::move(job);
    target->sent.push_back(sent);
    wakeDisplayThread();
}

void WindowSystem::wakeDisplayThread() {
    if (MessageQueue* queue = queueOf(displayThread)) {
        queue->displayWork = true;
        queue->rouse();
    }
}

void WindowSystem::forget(HWND handle) {
    auto found = windows.find(handle);
    if (found == windows.end())
        return;
    // A copy, because each child's forget removes that child from the parent's own list.
    std::vector<HWND> children = found->second->children;
    for (HWND child : children)
        forget(child);
    Window& window = *found->second;
    if (Window* parent = find(window.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    topLevels.erase(std::remove(topLevels.begin(), topLevels.end(), handle), topLevels.end());
    // Clears timers, posted messages and input for the handle. Sent messages stay queued; call
    // finds no window for them and answers 0.
    if (MessageQueue* queue = queueOf(window.threadId)) {
        auto& timers = queue->timers;
        timers.erase(
            std::remove_if(timers.begin(), timers.end(),
                           [handle](const TimerEntry& timer) { return timer.window == handle; }),
            timers.end());
        for (auto* kind : {&queue->posted, &queue->input})
            kind->erase(std::remove_if(kind->begin(), kind->end(),
                                       [handle](const QueuedMessage& queued) {
                                           return queued.msg.hwnd == handle;
                                       }),
                        kind->end());
    }
    // State is cleared here without a message; DestroyWindow has already told the windows through
    // releaseInputState.
    if (focus == handle)
        focus = nullptr;
    if (savedFocus == handle)
        savedFocus = nullptr;
    if (capture == handle)
        capture = nullptr;
    if (active == handle) {
        // No window of the program is active any more.
        active = nullptr;
        applicationActive = false;
    }
    // Comes last because window refers into this entry. The iterator survives the recursion above,
    // as erasing other map entries does not affect it.
    windows.erase(found);
}
