/*
 * Starts a private dbus-daemon and, when asked, a gnome-keyring-daemon on it, with the bus config
 * and the keyring's data in one temporary directory. The constructor writes the config, starts the
 * bus, reads its address from the daemon's output and exports it before starting the keyring,
 * which needs that address. The two process ids are the shared state: -1 means not running, so
 * stop() also works after a construction that got only part of the way.
 */
#include "tests/support/keyring_session.h"

#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ov::testing {
namespace {

// A session bus without service activation: nothing starts unless the test starts it.
constexpr const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Starts a program found on PATH with the present environment plus extraEnv, whose "NAME=value"
// entries replace existing ones. A non-null out or in receives the parent's end of a pipe to the
// child's stdout or stdin, which the caller closes. Throws if the program cannot be started.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            int* out, int* in) {
  std::vector<char*> args;
  for (const auto& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  gchar** env = g_get_environ();
  for (const auto& entry : extraEnv) {
    const auto eq = entry.find('=');
    env = g_environ_setenv(env, entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), TRUE);
  }
  GPid pid = -1;
  GError* error = nullptr;
  // The daemons must neither hold the test's output open (ctest waits for it to close) nor
  // outlive a test that is killed.
  int flags = G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL;
  if (out == nullptr) {
    flags |= G_SPAWN_STDOUT_TO_DEV_NULL;
  }
  const bool ok = g_spawn_async_with_pipes(
      nullptr, args.data(), env, static_cast<GSpawnFlags>(flags),
      [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }, nullptr, &pid, in, out, nullptr, &error);
  g_strfreev(env);
  if (!ok) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start " + argv[0] + ": " + message);
  }
  return pid;
}

// Waits after the signal so that no zombie is left. With pid set to -1, a second call does nothing
// instead of signalling an id the system may have reused.
void terminate(pid_t& pid) {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
}

// Asks the bus daemon itself. A call that fails or takes over two seconds counts as not owned, so
// a waiting caller simply asks again.
bool hasOwner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
      nullptr);
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned;
}

}  // namespace

KeyringSession::KeyringSession(Keyring keyring) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orvanta-keyring-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  dir_ = pattern;
  std::ofstream(dir_ / "bus.conf") << kBusConfig;

  try {
    int out = -1;
    busPid_ = spawn({"dbus-daemon", "--config-file=" + (dir_ / "bus.conf").string(), "--nofork",
                     "--print-address=1"},
                    {}, &out, nullptr);
    std::string line;
    char c = 0;
    // Blocks until the daemon has printed its address line; if it exits first, the read ends and
    // line stays empty.
    while (::read(out, &c, 1) == 1 && c != '\n') {
      line += c;
    }
    ::close(out);
    if (line.empty()) {
      throw std::runtime_error("dbus-daemon gave no address");
    }
    busAddress_ = line;
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);

    if (keyring == Keyring::unlocked) {
      startKeyring();
    }
    // The bus goes away before the process ends; GLib would otherwise raise SIGTERM then.
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (session != nullptr) {
      g_dbus_connection_set_exit_on_close(session, FALSE);
      g_object_unref(session);
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the daemons and the directory
    // are cleaned up here.
    stop();
    throw;
  }
}

void KeyringSession::startKeyring() {
  std::filesystem::create_directories(dir_ / "run");
  std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
  int in = -1;
  keyringPid_ = spawn(
      {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
      {"XDG_RUNTIME_DIR=" + (dir_ / "run").string(), "XDG_DATA_HOME=" + (dir_ / "data").string(),
       "DBUS_SESSION_BUS_ADDRESS=" + busAddress_},
      nullptr, &in);
  // The password of the new login keyring, read until end of input.
  (void)!::write(in, "test", 4);
  ::close(in);

  // A connection of its own rather than GLib's shared session one, so closing it after the wait
  // leaves the shared one alone.
  GDBusConnection* probe = g_dbus_connection_new_for_address_sync(
      busAddress_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  // Waited for as long as the daemon lives: a busy machine can take long to start it.
  bool ready = false;
  int status = 0;
  bool ended = false;
  while (probe != nullptr && !ready && !ended) {
    ready = hasOwner(probe, "org.freedesktop.secrets");
    if (!ready) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ended = ::waitpid(keyringPid_, &status, WNOHANG) == keyringPid_;
    }
  }
  if (probe != nullptr) {
    g_dbus_connection_close_sync(probe, nullptr, nullptr);
    g_object_unref(probe);
  }
  if (ended) {
    // waitpid has already reaped the daemon, so stop() must not signal this id later.
    keyringPid_ = -1;
    throw std::runtime_error(
        "gnome-keyring-daemon ended before it appeared on the private bus (" +
        std::string(WIFEXITED(status) ? "exit status " : "signal ") +
        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)) + ")");
  }
  if (!ready) {
    throw std::runtime_error("the private bus could not be reached");
  }
}

void KeyringSession::stopKeyring() {
  terminate(keyringPid_);
}

KeyringSession::~KeyringSession() {
  stop();
}

// The keyring ends before the bus it is connected to, and both end before their directory is
// removed. The error code keeps a failed removal from throwing out of the destructor.
void KeyringSession::stop() {
  terminate(keyringPid_);
  terminate(busPid_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace ov::testing
