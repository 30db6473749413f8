// voxibar --serve's own program: the page's server, apart from voxibar so that the HTTP
// library and what it links (TLS, compression) are loaded only when it serves; voxibar
// starts it in its own place, with its own arguments, when --serve is given.
#include "command_line/command_line.h"
#include "command_line/command_options.h"
#include "server/serve.h"

int main(int argc, char** argv) {
  const command_line::CommandOptions options = command_line::ReadCommandLine(argc, argv);
  if (options.action != command_line::Action::SERVE) return command_line::Run(options);
  return server::Serve(options);
}
