#include "helptext.h"

namespace linkfold::cli {

const char* const HelpText =
    R"(Usage: linkfold-cli [--dir FOLDER] COMMAND [OPTIONS] [FILE]

Works on the Linkfold catalogue (category.dat and entry.dat) in the current
folder, or in FOLDER with --dir, with the same code as the Linkfold window.
The commands that only read the catalogue (build, list, export-bookmarks,
check) work at any time. import-bookmarks and check --upgrade, which change
it, refuse and change nothing while a Linkfold window has the same folder
open or another command is changing it.

Commands:
  build [--color1 C] [--color2 C] [--link-color C]
      Builds menu.htm exactly as "Build Menu" does. The link cells of
      alternate categories have the backgrounds --color1 (default lime) and
      --color2 (default aqua); the links have --link-color (default black).
      Colours: black, maroon, green, olive, navy, purple, teal, gray, silver,
      red, lime, yellow, blue, fuchsia, aqua, white. When a category without
      links was left off the page, standard error says so.

  list [--json]
      Prints the catalogue: the categories in list order, each with its links
      indented (name, then the address the page opens). Control characters
      in names and addresses show escaped (\t, \n, \x1b, \u0085, ...). With
      --json, the same as JSON: {"categories": [{"name": ..., "links":
      [{"name": ..., "address": ...}]}]}, addresses without their scheme.

  import-bookmarks FILE
      Adds the links of FILE, a bookmarks file as browsers export it, to the
      catalogue and saves it. A folder that holds links of its own becomes a
      category named after it; the links of its sub-folders are folded in. A
      folder with only sub-folders passes them on. Links outside any folder go
      to a category named after the file's title. A category the catalogue
      already has takes the links of a folder of that name, and links it
      already holds are not added twice.
      Only http:// and https:// addresses are taken: https:// addresses with
      their scheme, http:// ones without it (the page puts http:// in front
      of them). Other addresses (ftp:, file:, javascript:, place:, data:,
      ...) are skipped. Every script is kept: a character Windows-1252
      lacks is stored as an HTML reference ("&#1071;" for "Я") of several
      bytes. Names are cut to 50 bytes, addresses to 255, never inside a
      character. Nothing goes beyond 20 categories or 400 links: what
      does not fit is left out and the rest is saved. Every link that is
      skipped, refused or cut is named on standard error.

  export-bookmarks FILE
      Writes the catalogue to FILE as a bookmarks file (UTF-8) that any
      browser imports: one folder per category, each link's address as the
      page opens it, in the order the page shows them. With FILE "-" the file
      goes to standard output and the summary to standard error (write ./- for a
      file of that name).

  check [--json] [--timeout SECONDS] [--jobs N] [--upgrade]
      Asks for every link over the network, at the address the page opens
      (HEAD, then GET when the server refuses HEAD; redirects followed up to
      10), and prints one line per link that is not fine: its category, name
      and address and what happened (the HTTP status, a redirect and where
      to, a name that does not resolve, a refused connection, a TLS failure,
      no answer in time), then a summary. --timeout is the time each link
      has (default 10 seconds), --jobs the connections open at once (default
      16; never more than 2 to one host). With --json, every link's result
      as JSON. With --upgrade, each http:// link whose server answers that it
      moved permanently (301, 308) to the same host and path over https is
      rewritten to that https:// address, and the catalogue is saved; without
      it nothing is written. Exit status 1 when any link is not fine, 2
      when the check could not be made or saved (data files, the lock).
      While standard error is a terminal it shows the progress.

Options:
  --dir FOLDER   the folder that holds the catalogue and menu.htm
  --help, -h     this text
  --version      the version of linkfold-cli

A command that changes the catalogue holds the folder's lock (linkfold.lock)
from before it reads the catalogue until it has saved it, saves it the
crash-safe way the window does, and refuses to save over a catalogue that
could not be read whole.
Results go to standard output; reports, warnings and errors to standard
error. An error about the data files names the data folder.
Exit status: 0 when the command did its job (also when some links were left
out and named), 1 when it could not (or check found a link that is not
fine), 2 when the command line is wrong.
)";

} // namespace linkfold::cli
