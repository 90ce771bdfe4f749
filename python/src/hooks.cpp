// Progress and abort from Python: the library's global hooks (ProcStat,
// MathFeedBackProc, AbortMathProc) behind a Python callback and Ctrl-C.

#include <mutex>
#include <utility>

#include "common.h"
#include "zelnumkit/base/zelbase.h"

namespace zelpy {

namespace {

// The callback set with set_progress (a strong reference, or null). Kept
// as a raw pointer so that nothing is released after the interpreter ends.
PyObject* g_progress = nullptr;

// The library's progress and abort globals serve one computation at a
// time: long calls from several Python threads take turns. Recursive, so
// that a progress callback may itself start a long call.
std::recursive_mutex g_long_call;

}  // namespace

struct LongCall::State {
  Zel_zelbase::TMathFeedBackProc Previous;
  std::optional<py::error_already_set> Error;
  std::unique_lock<std::recursive_mutex> Turn;
};

LongCall::LongCall() : FState(new State) {
  // Wait for the turn without the GIL, so the running call can report.
  FRelease.emplace();
  FState->Turn = std::unique_lock<std::recursive_mutex>(g_long_call);
  FState->Previous = Zel_zelbase::MathFeedBackProc;
  State* st = FState;
  // The library calls this on the thread that started the work, the one
  // that holds this guard; the GIL is taken only for the step itself.
  Zel_zelbase::MathFeedBackProc = [st](double Stat) {
    py::gil_scoped_acquire gil;
    if (st->Error) return;
    if (PyErr_CheckSignals() != 0) {
      st->Error.emplace();
      Zel_zelbase::AbortMathProc.store(true);
      return;
    }
    if (g_progress == nullptr) return;
    try {
      py::handle cb(g_progress);
      cb(Stat);
    } catch (py::error_already_set& e) {
      st->Error.emplace(std::move(e));
      Zel_zelbase::AbortMathProc.store(true);
    }
  };
}

void LongCall::Restore() {
  if (FState == nullptr) return;
  Zel_zelbase::MathFeedBackProc = std::move(FState->Previous);
  if (FState->Turn.owns_lock()) FState->Turn.unlock();
  FRelease.reset();
}

void LongCall::Finish() {
  Restore();
  State* st = FState;
  FState = nullptr;
  std::optional<py::error_already_set> err = std::move(st->Error);
  delete st;
  if (err) {
    Zel_zelbase::AbortMathProc.store(false);
    throw std::move(*err);
  }
}

LongCall::~LongCall() {
  if (FState == nullptr) return;
  Restore();
  if (FState->Error) Zel_zelbase::AbortMathProc.store(false);
  delete FState;
}

void BindHooks(py::module_& m) {
  m.def(
      "set_progress",
      [](py::object Callback) {
        if (!Callback.is_none() && !PyCallable_Check(Callback.ptr()))
          throw py::type_error("set_progress: the callback must be callable or None");
        Py_XDECREF(g_progress);
        g_progress = Callback.is_none() ? nullptr : Callback.release().ptr();
      },
      py::arg("callback"),
      "Sets the progress callback of long computations (None removes it). It\n"
      "is called with the library's progress counter ProcStat after each step\n"
      "of an operation that reports progress; an exception raised in it aborts\n"
      "the operation (where the operation honours the abort flag) and is\n"
      "raised again when the call returns. Ctrl-C aborts the same way and\n"
      "raises KeyboardInterrupt.");
  m.def(
      "get_progress", [] { return g_progress ? py::reinterpret_borrow<py::object>(g_progress) : py::none(); },
      "The callback set with set_progress, or None.");
  m.def(
      "proc_stat", [] { return Zel_zelbase::ProcStat.load(); },
      "The library's global progress counter ProcStat (never reset by the library).");
  m.def(
      "set_proc_stat", [](double Value) { Zel_zelbase::ProcStat.store(Value); }, py::arg("value"),
      "Sets ProcStat, for instance to 0 before a computation whose steps you count.");
  m.def(
      "request_abort", [] { Zel_zelbase::AbortMathProc.store(true); },
      "Sets the global abort flag AbortMathProc: operations that honour it stop\n"
      "with a failure result. Safe to call from any thread.");
  m.def(
      "clear_abort", [] { Zel_zelbase::AbortMathProc.store(false); }, "Clears the global abort flag.");
  m.def(
      "abort_requested", [] { return Zel_zelbase::AbortMathProc.load(); }, "True while the abort flag is set.");
}

}  // namespace zelpy
