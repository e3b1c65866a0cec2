#pragma once
// Progress of a long computation: a stack of nested progress steps, the
// run's stop flag and the lock that guards both against the reading thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qz::tools {

class IProcess;

class ProcessMonitor {
public:
    ProcessMonitor() = default;
    virtual ~ProcessMonitor();
    ProcessMonitor(const ProcessMonitor&) = delete;
    ProcessMonitor& operator=(const ProcessMonitor&) = delete;

    void connect(IProcess* process);
    // Removes process and every process above it.
    void disconnect(IProcess* process);

    bool isRunning() const;
    // Fraction of the whole run, 0 to 1: the bottom process's fraction.
    double getCurrentFraction() const;
    std::int64_t getElapsedTime() const;
    // Seconds still to go at the present rate; 0 while nothing is done yet.
    std::int64_t getRemainingTime() const;

    std::recursive_mutex& mutex() const { return mutex_; }

    // Set by the user-interface thread; read by the computation without the lock.
    std::atomic<bool> stopRequested{false};

private:
    mutable std::recursive_mutex mutex_;
    std::vector<IProcess*> stack_;
};

// One progress step of a computation. Concrete processes connect to their
// monitor at the end of their constructor and disconnect at the start of
// their destructor, so the monitor never calls into a half-built object.
class IProcess {
public:
    IProcess(const IProcess&) = delete;
    IProcess& operator=(const IProcess&) = delete;

    bool isConnected() const { return connected_.load(); }
    std::int64_t getStartTime() const { return startTime_; }

    virtual void onChildStarted(IProcess* child) = 0;
    virtual void onChildFinished(IProcess* child) = 0;
    virtual double getCurrentFraction() const = 0;
    virtual ~IProcess();

protected:
    explicit IProcess(ProcessMonitor& monitor);
    void connectToMonitor();
    void disconnectFromMonitor() noexcept;
    std::unique_lock<std::recursive_mutex> lockMonitor() const;

private:
    friend class ProcessMonitor;
    std::int64_t startTime_;
    ProcessMonitor& monitor_;
    std::atomic<bool> connected_{false};
};

// Work divided into weighted steps; each open step may host one nested process.
class StepProcess final : public IProcess {
public:
    explicit StepProcess(ProcessMonitor& monitor);
    ~StepProcess() override;

    // Completes the open step, if any, and opens one of the given share.
    void beginStep(double share);
    void completeStep();
    // The sum of the shares of the steps completed so far.
    double getCompletedShare() const;
    bool hasChildProcess() const;
    IProcess* getChildProcess() const;

    double getCurrentFraction() const override;
    void onChildStarted(IProcess* child) override;
    void onChildFinished(IProcess* process) override;

private:
    void completeStepLocked();

    double stepShare_ = 0;
    double completedShare_ = 0;
    IProcess* child_ = nullptr;
};

// Work counted through an integer range.
class UniformProcess final : public IProcess {
public:
    UniformProcess(ProcessMonitor& monitor, std::int32_t minimum, std::int32_t maximum);
    ~UniformProcess() override;

    void setCurrent(std::int32_t current);
    std::int32_t getCurrent() const;
    // (current - minimum) / (maximum - minimum); 1 when the range is empty.
    double getCurrentFraction() const override;
    void onChildStarted(IProcess* child) override;
    void onChildFinished(IProcess* child) override;

private:
    std::int32_t minimum_;
    std::int32_t maximum_;
    std::int32_t current_;
};

}  // namespace qz::tools
