/*
 * Supplies the command line's manual as one constant block of text, with no code that runs. The
 * include matters: a const object at namespace scope has internal linkage in C++ unless an earlier
 * declaration says extern, and the header gives that declaration. Without it this file would still
 * compile, but other files that use the text would fail to link. The pointer is set from a
 * literal, so it is ready before any dynamic initialisation and nobody has to free it.
 */
#include "helptext.h"

namespace linkfold::cli {

// A raw literal, so line breaks, quotes and backslashes print as typed: the \t and \x1b in the
// list section reach the reader as those characters, not as a tab or an escape. The text begins
// right after the opening parenthesis, so no blank line comes before "Usage", and it ends with a
// newline of its own. A closing parenthesis directly followed by a double quote would end the
// literal early; wording that needs that pair calls for a delimiter on the literal. Limits and
// defaults here, such as 20 categories or 400 links, are typed by hand, so a change of one in the
// code must be repeated here.
const char* const HelpText =
    R"(Usage: linkfold-cli [--dir FOLDER] COMMAND [OPTIONS] [FILE]

Works on the Linkfold catalogue (category.dat and entry.dat) in the current
folder, or in FOLDER with --dir, with the same code as the Linkfold window.
The commands that only read the catalogue (build, list, export-bookmarks,
check) work at any time. import-bookmarks and check --upgrade, which change
it, refuse and change nothing while a Linkfold window has the same folder
open or another command is changing it.

Commands:
  build [--color1 C] [--color2 C] [--link-color C] [--style S]
      Builds menu.htm exactly as "Build Menu" does, in the colours and the
      page style chosen in the window's Options for this catalogue (kept in
      linkfold.ini beside the data files). The link cells of alternate
      categories have the backgrounds color1 and color2 (lime and aqua until
      chosen); the links have link-color (black). The style is classic (the
      table of coloured cells, until chosen) or modern (a page for phones and
      wide screens, with a dark scheme and a search field). --color1,
      --color2, --link-color and --style replace them for this build only.
      Colours: black, maroon, green, olive, navy, purple, teal, gray, silver,
      red, lime, yellow, blue, fuchsia, aqua, white. When a category without
      links was left off the page, or linkfold.ini cannot be read whole,
      standard error says so.

  list [--json]
      Prints the catalogue: the categories in list order, each with its links
      indented (name, then the address the page opens). Control characters
      in names and addresses show escaped (\t, \n, \x1b, \u0085, ...). With
      --json, the same as JSON: {"categories": [{"name": ..., "links":
      [{"name": ..., "address": ..., "url": ...}]}]}, each address as it is
      stored (without http://) and as the page opens it.

  import-bookmarks FILE
      Adds the links of FILE, a bookmarks file as browsers export it, to the
      catalogue and saves it. FILE may be a FIFO, or "-" for standard input;
      UTF-16 files with a byte order mark are read too. Every folder that
      holds links of its own becomes a category named after it while there
      is room (20 categories); two folders of one name are told apart as
      "Parent / Child". When there is not room for all, outer folders come
      first, and the links of a sub-folder without room go to the category
      of the nearest folder above it (standard error says which). A folder
      with only sub-folders passes them on. Links outside any folder go to a
      category named after the file's title. A category the catalogue
      already has takes the links of a folder of that name, and links it
      already holds are not added twice.
      Only http:// and https:// addresses are taken: https:// addresses with
      their scheme, http:// ones without it (the page puts http:// in front
      of them). Other addresses (ftp:, file:, javascript:, place:, data:,
      ...) are skipped. Every script is kept: a character Windows-1252
      lacks is stored as an HTML reference ("&#1071;" for "Я") of several
      bytes. Names are cut to 50 bytes, addresses to 255, never inside a
      character. Nothing goes beyond 20 categories or 400 links: what
      does not fit is left out and the rest is saved. Links and folders that
      are skipped, refused or cut are named on standard error, the first ten
      of each kind, and the rest counted; exit status 1 when links were left
      out.

  export-bookmarks FILE
      Writes the catalogue to FILE as a bookmarks file (UTF-8) that any
      browser imports: one folder per category, each link's address as the
      page opens it, in the order the page shows them. A category named
      "Parent / Child", as the import names a folder inside another, goes
      inside the folder of the category "Parent" when there is one (the
      longest such name for "A / B / C") and an import of the file names it
      the same again (another folder has the title "Child" too); otherwise
      the name stays whole.
      With FILE "-" the file goes to standard output (write ./- for a file of
      that name). The summary goes to standard error.

  check [--json] [--format FORMAT] [--strict] [--timeout SECONDS]
        [--retries N] [--jobs N] [--accept CODES] [--include REGEX]...
        [--exclude REGEX]... [--category NAME]... [--insecure] [--cacert FILE]
        [--upgrade] [--suggest-archive [--archive-url URL]]
        [--skip-fine-within SPAN]
      Asks for every link over the network, at the address the page opens:
      HEAD, then GET after any answer to HEAD that is neither a success nor
      a redirect; redirects followed up to 10. A link is fine when it ends
      in success (2xx), after whatever redirects. It could not be checked
      when the site would not let the check see the page: 401 (a login),
      403 (automated checks refused), 429 still after the retries, or an
      answer with a bot wall's challenge (cf-mitigated: challenge,
      x-amzn-waf-action: challenge or captcha); a browser may still open
      it. Every other end is not fine. Each link that is not fine is
      printed as soon as it is known (its category, name and address and
      what happened: the HTTP status, where a redirect led, a name that does
      not resolve, a refused or reset connection, a TLS failure and its
      cause, no answer in time, an answer cut off or with headers too
      large). Then come the links that could not be checked, under a heading
      of their own, the links that moved permanently and are fine at their
      new address, to be updated, and a summary on standard error.
      Each check is remembered in linkfold.checks beside the data files:
      for each address checked, when it was last fine, when it first failed
      in the present run of failures and in how many checks in a row it
      failed. A link that failed in more than one check in a row says so
      after what happened: 404 Not Found (not fine in 3 checks since
      2026-12-01), the date in UTC. --json gives failed_checks,
      failing_since and last_fine (UTC). Links that leave the
      catalogue are forgotten. The file is written after the check, under
      the folder's lock; while a window has the folder open it is not
      written (a warning says so). One that cannot be read is named in a
      warning, set aside as linkfold.checks.unreadable, and the check goes
      on without it; another user's file in a folder others may write is
      not read.
      --timeout   the time each try of a link has (default 10 seconds)
      --retries   how often a link is tried again after a reset or closed
                  connection or a time-out (after 1, 2, 4... seconds), or
                  after 429 or 503 with Retry-After (after the time asked
                  for, when it fits in the time-out); default 1
      --jobs      connections open at once (default 256, fewer when the
                  process may open fewer files; never more than 2 to one
                  address and port, however its host is spelled)
      --accept    the statuses that count as success instead of 2xx, as
                  codes and ranges: 200..299,403
      --include   check only links whose address matches one of these
                  regular expressions (ECMAScript); may be given again
      --exclude   leave out links whose address matches; may be given again
      --category  check only the links of this category (any letter case);
                  may be given again
      --insecure  check no certificate (said in the summary)
      --cacert    trust the certificates in FILE (PEM), for a private
                  certificate authority
      --json      every link's result as one JSON document, in list order
                  (the same as --format json)
      --format    the report: text (the default), json, markdown (to paste:
                  the links by verdict, names escaped, addresses as links)
                  or html (one page to open, its style inline, no script,
                  every link's address a link)
      --strict    links that could not be checked count as not fine for
                  the exit status
      --suggest-archive
                  ask a web archive for its closest copy of each link that
                  is not fine, and print it below the link, with its date,
                  or "no archived copy found"; in JSON, archived_url and
                  archived_at. The archive learns the
                  address of every link it is asked about; without this
                  option no archive is asked.
      --archive-url
                  the archive's availability API, which gets the link's
                  address as its url parameter (default
                  https://archive.org/wayback/available)
      --skip-fine-within SPAN
                  leave out links that were fine at a check within SPAN
                  (a whole number and d, h or m: 7d, 12h, 30m) and have
                  not failed since; the summary counts them as skipped
      --upgrade   rewrite each http:// link that moved permanently (301, 308)
                  from port 80 to the same host on port 443 over https, with
                  the same path and query and no credentials added, when the
                  https:// address itself ended in success with its
                  certificate checked, and save the catalogue. The links are
                  asked without the folder's lock; it is taken for the save
                  alone, on the catalogue read anew, and a link is rewritten
                  only when it still holds the address that was checked.
                  Refused from the start while a window has the folder open.
      Without --upgrade the catalogue is not written. Exit status 0 when every link
      checked is fine or could not be checked (with --strict: is fine), 1
      when some link is not, 2 when the check could not
      be made or its upgrades not saved (a wrong command line, a data file,
      the lock); every result is printed before such an error. While
      standard error is a terminal it shows the progress.

Options:
  --dir FOLDER   the folder that holds the catalogue and menu.htm
  --help, -h     this text
  --version      the version of linkfold-cli

A command that changes the catalogue holds the lock of its folder from
before it reads the catalogue until it has saved it, saves it the
crash-safe way the window does, and refuses to save over a catalogue that
could not be read whole. In a folder that others may write, no command
writes through a symbolic link of another user's or replaces another
user's file.
Results go to standard output; summaries, warnings and errors to standard
error. An error about the data files names the data folder.
Exit status, the same for every command:
  0  all was done;
  1  it was done in part: import-bookmarks left links out, or check found
     a link that is not fine (or, with --strict, one it could not check);
  2  nothing was done: a wrong command line, a folder that does not exist, a
     data file or bookmarks file that cannot be read, the folder's lock
     held by a window or another command or not to be had, or a file to
     write that another user placed (or a link of theirs on the way to it)
     in a folder others may write.
)";

}  // namespace linkfold::cli
