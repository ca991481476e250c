#!/usr/bin/env bash
# Writes the two generated name lists of the Maxima back-end:
#
# calculation/maxima/MaximaBuiltinNames.cpp: every name the installed Maxima
#   defines, and those of them Maxima can call. A name counts as Maxima's when,
#   in the Maxima that the editor starts (with implicit_plot loaded, as at
#   start-up), its symbol has a function, a value or a property, or when
#   Maxima's own documentation index lists it (that is where plot options such
#   as gnuplot_preamble, which are bare symbols, are found).
#
# calculation/maxima/MaximaCategoryNames.cpp: the functions a document may
#   call, and those it may never call with the cause the user is told. Both
#   come from the categories Maxima's HTML manual (Debian package maxima-doc)
#   gives every function: the mathematical categories below are allowed, the
#   never-reachable ones are refused with their cause, and the reviewed
#   exceptions in scripts/maxima-name-exceptions.txt are applied last. Any
#   other function of Maxima's is sent as the user's own name. A third list
#   names the allowed functions whose symbol Maxima also gives a value (an
#   option of the same name) or reads as syntax: as a value, such a name is
#   the user's variable.
#
# calculation/maxima/MaximaPackageNames.cpp: the allowed functions that a
#   share package of Maxima defines, with the package. A candidate is an
#   allowed function the started Maxima knows nothing of whose manual category
#   is "Package <name>"; it is kept when loading that package, in a Maxima of
#   its own, makes it callable. (Set MAXIMA_OBJDIR to give Maxima a fresh folder
#   for the packages it compiles on their first load.)
#
# Usage: scripts/maxima-names.sh [maxima program] [documentation index] [html manual folder]
# Run it again after a Maxima upgrade, review the difference and commit it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
maxima="${1:-maxima}"
index="${2:-}"
manual="${3:-/usr/share/doc/maxima-doc/html}"
out="$root/calculation/maxima/MaximaBuiltinNames.cpp"
categoryOut="$root/calculation/maxima/MaximaCategoryNames.cpp"
packageOut="$root/calculation/maxima/MaximaPackageNames.cpp"
exceptions="$root/scripts/maxima-name-exceptions.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ ! -f "$manual/maxima_toc.html" ] && ! ls "$manual"/maxima_*.html >/dev/null 2>&1; then
  echo "Maxima's HTML manual was not found in $manual (Debian package maxima-doc);" \
    "name its folder as the third argument" >&2
  exit 1
fi

# Maxima reads a :lisp form from one line: each is written here over
# indented lines, joined back (each with one space for its indentation)
# into the line it continues. The file names go in through a function, so
# the text stays quoted.
awk '/^[ \t]/ { sub(/^[ \t]+/, " "); printf "%s", $0; next } NR > 1 { print "" } { printf "%s", $0 }
  END { print "" }' >"$work/names.mac" <<'MAC'
load(implicit_plot)$
:lisp (with-open-file (out (maxima::get-dirs-file) :direction :output :if-exists :supersede)
  (do-symbols (s :maxima)
    (let ((name (symbol-name s)))
      (when (and (> (length name) 1) (char= (char name 0) #\$) (eq (symbol-package s) (find-package :maxima))
                 (or (fboundp s) (boundp s)
                     (loop for (key) on (symbol-plist s) by #'cddr
                           thereis (not (string= (symbol-name key) "PNAME")))))
        (write-line (maxima::print-invert-case (maxima::stripdollar s)) out)))))
:lisp (with-open-file (out (maxima::get-vals-file) :direction :output :if-exists :supersede)
  (do-symbols (s :maxima)
    (let ((name (symbol-name s)))
      (when (and (> (length name) 1) (char= (char name 0) #\$) (eq (symbol-package s) (find-package :maxima))
                 (boundp s))
        (write-line (maxima::print-invert-case (maxima::stripdollar s)) out)))))
:lisp (with-open-file (out (maxima::get-funs-file) :direction :output :if-exists :supersede)
  (do-symbols (s :maxima)
    (let ((name (symbol-name s)))
      (when (and (> (length name) 1) (char= (char name 0) #\$) (eq (symbol-package s) (find-package :maxima))
                 (or (fboundp s) (get s 'maxima::mfexpr*) (get s 'maxima::mfexpr*s) (get s 'maxima::autoload)
                     (maxima::mget s 'maxima::mexpr) (maxima::mget s 'maxima::mmacro)))
        (write-line (maxima::print-invert-case (maxima::stripdollar s)) out)))))
:lisp (with-open-file (out (maxima::get-special-file) :direction :output :if-exists :supersede)
  (do-symbols (s :maxima)
    (let ((name (symbol-name s)))
      (when (and (> (length name) 1) (char= (char name 0) #\$) (eq (symbol-package s) (find-package :maxima))
                 (or (get s 'maxima::mfexpr*) (get s 'maxima::mfexpr*s) (maxima::mget s 'maxima::mmacro)
                     (macro-function s)))
        (write-line (maxima::print-invert-case (maxima::stripdollar s)) out)))))
:lisp (with-open-file (out (maxima::get-simp-file) :direction :output :if-exists :supersede)
  (do-symbols (s :maxima)
    (let ((name (symbol-name s)))
      (when (and (> (length name) 1) (char= (char name 0) #\$) (eq (symbol-package s) (find-package :maxima))
                 (or (get s 'maxima::operators) (get s 'maxima::alias) (get s 'maxima::verb)
                     (get s 'maxima::opr)))
        (write-line (maxima::print-invert-case (maxima::stripdollar s)) out)))))
print(maxima_version_marker, maxima_infodir)$
MAC
sed -i -e "s|(maxima::get-dirs-file)|\"$work/symbols.txt\"|" \
  -e "s|(maxima::get-funs-file)|\"$work/functions.txt\"|" \
  -e "s|(maxima::get-vals-file)|\"$work/values.txt\"|" \
  -e "s|(maxima::get-special-file)|\"$work/special.txt\"|" \
  -e "s|(maxima::get-simp-file)|\"$work/simplifying.txt\"|" "$work/names.mac"
"$maxima" --very-quiet --batch="$work/names.mac" >"$work/log.txt" 2>&1 || {
  cat "$work/log.txt" >&2
  exit 1
}
if [ ! -s "$work/symbols.txt" ] || [ ! -s "$work/functions.txt" ] || [ ! -s "$work/values.txt" ]; then
  cat "$work/log.txt" >&2
  echo "maxima wrote no names" >&2
  exit 1
fi
infodir="$(grep -o 'maxima_version_marker .*' "$work/log.txt" | awk '{print $2}' || true)"
if [ -z "$index" ]; then
  for candidate in "$infodir/maxima-index.lisp" "$infodir/maxima-index.lisp.gz" \
    /usr/share/doc/maxima/info/maxima-index.lisp /usr/share/doc/maxima/info/maxima-index.lisp.gz \
    /usr/share/info/maxima-index.lisp /usr/share/info/maxima-index.lisp.gz; do
    if [ -f "$candidate" ]; then
      index="$candidate"
      break
    fi
  done
fi
if [ -z "$index" ] || [ ! -f "$index" ]; then
  echo "Maxima's documentation index (maxima-index.lisp) was not found; name it as the second argument" >&2
  exit 1
fi
# The index's topics up to its section list, as ("name" . (...)) lines.
{ case "$index" in *.gz) zcat "$index" ;; *) cat "$index" ;; esac; } |
  sed -n '/deffn-defvr-pairs/,/section-pairs/p' |
  sed -n 's/^("\([^"]*\)" \. .*/\1/p' >"$work/documented.txt"

version="$("$maxima" --version | head -n 1)"
names() { grep -E '^[A-Za-z_%][A-Za-z0-9_%]*$' | LC_ALL=C sort -u; }

# Every definition of the manual, and the categories of the functions.
python3 - "$manual" "$work" <<'PY'
import glob, html, os, re, sys

manual, work = sys.argv[1], sys.argv[2]

def decoded(anchor):
    return re.sub(r'_([0-9a-f]{4})', lambda m: chr(int(m.group(1), 16)), anchor)

functions = set()
for page in glob.glob(os.path.join(manual, 'maxima_*.html')):
    text = open(page, encoding='utf-8', errors='replace').read()
    for m in re.finditer(r'<span class="category">([^<]*): </span><span><strong>([^<]*)</strong>', text):
        if re.search(r'Function|Macro|Special', m.group(1)):
            functions.add(html.unescape(m.group(2)))
with open(os.path.join(work, 'documented-functions.txt'), 'w') as out:
    out.write('\n'.join(sorted(functions)) + '\n')

# The package a function's entry says to load ("load (functs) loads this
# function"), else the "Package <name>" section the entry stands in.
loads = {}
for page in sorted(glob.glob(os.path.join(manual, 'maxima_*.html'))):
    if page.endswith('singlepage.html'):
        continue
    text = open(page, encoding='utf-8', errors='replace').read()
    section = re.search(r'<h[1-4][^>]*>[0-9. ]*Package ([A-Za-z0-9_]+)', text)
    for m in re.finditer(r'<dt id="index-[^"]*"><span class="category">[^<]*: </span>'
                         r'<span><strong>([^<]*)</strong>', text):
        name = html.unescape(m.group(1))
        # The entry reaches to the next definition (an entry may hold lists
        # of its own).
        following = text.find('<dt id="index-', m.end())
        entry = text[m.end():following if following >= 0 else len(text)]
        said = re.search(r'load\s*\(\s*(?:&quot;|")?([A-Za-z0-9_]+)', entry)
        package = said.group(1) if said else (section.group(1) if section else None)
        if package and name not in loads:
            loads[name] = package
with open(os.path.join(work, 'manual-packages.tsv'), 'w') as out:
    for name, package in sorted(loads.items()):
        out.write(f'{name}\t{package}\n')

# The category index lists each category's definitions as links whose anchor
# reads Item:<node>/deffn/<name> for a function, .../defvr/... for a variable.
categories = []
for page in glob.glob(os.path.join(manual, 'maxima_*.html')):
    text = open(page, encoding='utf-8', errors='replace').read()
    for block in re.split(r'<span id="Category_003a-', text)[1:]:
        title = re.search(r'<b>Category: ([^<]*)</b>', block)
        if not title:
            continue
        category = html.unescape(title.group(1))
        for link in re.finditer(r'href="[^"#]*#Item_003a-([^"]*)"', block.split('</div>')[0]):
            parts = decoded(link.group(1)).split('/')
            if len(parts) == 3 and parts[1] == 'deffn':
                categories.append((parts[2], category))
with open(os.path.join(work, 'categories.tsv'), 'w') as out:
    for name, category in sorted(set(categories)):
        out.write(f'{name}\t{category}\n')
PY
if [ ! -s "$work/categories.tsv" ]; then
  echo "no categories were found in the manual under $manual" >&2
  exit 1
fi

cat "$work/symbols.txt" "$work/documented.txt" | names >"$work/all.txt"
cat "$work/functions.txt" "$work/documented-functions.txt" | names >"$work/callable.txt"
count="$(wc -l <"$work/all.txt")"
callableCount="$(wc -l <"$work/callable.txt")"
{
  echo "// Generated by scripts/maxima-names.sh from $version; do not edit."
  echo "// The names Maxima defines (functions, options, system variables and the"
  echo "// documented names) and those of them Maxima can call, each sorted"
  echo "// bytewise for a binary search."
  echo "#include \"calculation/maxima/MaximaAllowList.h\""
  echo
  echo "namespace MaximaAllowList {"
  echo
  echo "const char* const kBuiltinNames[] = {"
  sed 's/.*/    "&",/' "$work/all.txt"
  echo "};"
  echo
  echo "const int kBuiltinNameCount = $count;"
  echo
  echo "const char* const kBuiltinFunctions[] = {"
  sed 's/.*/    "&",/' "$work/callable.txt"
  echo "};"
  echo
  echo "const int kBuiltinFunctionCount = $callableCount;"
  echo
  echo "} // namespace MaximaAllowList"
} >"$out"
echo "$count names ($callableCount functions) written to $out"

# The categories of mathematics a document calls freely, and those never
# reachable from a document with the cause the user is told (the first that
# applies, in this order). A function in both kinds is refused. Categories in
# neither (arrays, strings of the stringproc package, tensors, graphs, units,
# time and date ...) are sent as the user's own names.
python3 - "$work" "$exceptions" "$categoryOut" "$version" <<'PY'
import sys

work, exceptions, out_path, version = sys.argv[1:5]

mathematics = {
    'Airy functions', 'Algebraic equations', 'Bessel functions', 'Binary operations', 'Complex variables',
    'Constants', 'Continued fractions', 'Descriptive statistics', 'Differential calculus',
    'Differential equations', 'Elliptic functions', 'Elliptic integrals', 'Exponential Integrals',
    'Exponential and logarithm functions', 'Expressions', 'Fourier transform', 'Function application',
    'Gamma and factorial functions', 'Generating functions', 'Groebner bases', 'Group theory',
    'Hyperbolic functions', 'Hypergeometric functions', 'Integers', 'Integral calculus', 'Integral equations',
    'Laplace transform', 'Limits', 'Linear algebra', 'Linear equations', 'Linear recurrences', 'Lists',
    'Mathematical functions', 'Matrices', 'Matrix decompositions', 'Number theory', 'Numerical evaluation',
    'Numerical methods', 'Operators', 'Optimization', 'Orthogonal polynomials', 'Poisson series',
    'Polynomials', 'Power series', 'Predicate functions', 'Random numbers', 'Rational expressions', 'Sets',
    'Simplification functions', 'Special functions', 'Statistical estimation', 'Statistical functions',
    'Statistical inference', 'Sums and products', 'Trigonometric functions', 'Vectors',
    'Package absimp', 'Package affine', 'Package antid', 'Package asympa', 'Package atrig1',
    'Package augmented_lagrangian', 'Package bitwise', 'Package cobyla', 'Package combinatorics',
    'Package contrib_ode', 'Package descriptive', 'Package diag', 'Package distrib', 'Package eigen',
    'Package facexp', 'Package fft', 'Package fftpack5', 'Package finance', 'Package fourie',
    'Package functs', 'Package ggf', 'Package grobner', 'Package hompack', 'Package impdiff', 'Package ineq',
    'Package interpol', 'Package lapack', 'Package lbfgs', 'Package linearalgebra', 'Package lsquares',
    'Package makeOrders', 'Package minpack', 'Package mnewton', 'Package nchrpl', 'Package ntrig',
    'Package odepack', 'Package opsubst', 'Package orthopoly', 'Package quadpack', 'Package ratpow',
    'Package rducon', 'Package romberg', 'Package scifac', 'Package simplex', 'Package solve_rec',
    'Package stats', 'Package stirling', 'Package sym', 'Package vect', 'Package zeilberger',
    'Package clebsch_gordan', 'clebsch_gordan',
}
never = [
    ('File input', 'ReadsFiles'),
    ('File output', 'WritesFiles'),
    ('Package numericalio', 'WritesFiles'),
    ('Package f90', 'WritesFiles'),
    ('Plotting', 'Plots'),
    ('Package draw', 'Plots'),
    ('Package drawdf', 'Plots'),
    ('Package dynamics', 'Plots'),
    ('Translation and compilation', 'Compiles'),
    ('Evaluation', 'EvaluatesCode'),
    ('Strings', 'BuildsNames'),
    ('Nouns and verbs', 'BuildsNames'),
    ('Function definition', 'Defines'),
    ('Declarations and inferences', 'ChangesSettings'),
    ('Rules and patterns', 'ChangesSettings'),
    ('Syntax', 'ChangesSettings'),
    ('Global flags', 'ChangesSettings'),
    ('Session management', 'Session'),
    ('Console interaction', 'Console'),
    ('Display functions', 'Console'),
    ('Help', 'Console'),
    ('Debugging', 'Debugging'),
    ('Programming', 'Programming'),
]
causes = {
    'reads-files': 'ReadsFiles', 'writes-files': 'WritesFiles', 'runs-programs': 'RunsPrograms',
    'lisp': 'ReachesLisp', 'evaluates-code': 'EvaluatesCode', 'compiles': 'Compiles', 'plots': 'Plots',
    'settings': 'ChangesSettings', 'assigns': 'Assigns', 'defines': 'Defines', 'programming': 'Programming',
    'console': 'Console', 'debugging': 'Debugging', 'session': 'Session', 'builds-names': 'BuildsNames',
    'program': 'AnswersWithProgram',
}
identifier = __import__('re').compile(r'^[A-Za-z_%][A-Za-z0-9_%]*$')

categories = {}
for line in open(f'{work}/categories.tsv'):
    name, category = line.rstrip('\n').split('\t')
    categories.setdefault(name, set()).add(category)

# A never-reachable name Maxima has no function for (a keyword of its loops,
# a graphic object of a drawing) does nothing when called, like a user's own
# function: it is sent as such rather than refused.
callable = set(line.strip() for line in open(f'{work}/functions.txt'))
allowed, refused = set(), {}
for name, kinds in categories.items():
    if not identifier.match(name):
        continue
    cause = next((reason for category, reason in never if category in kinds), None)
    if cause:
        if name in callable:
            refused[name] = cause
    elif kinds & mathematics:
        allowed.add(name)

reviewed = 0
for number, line in enumerate(open(exceptions), 1):
    line = line.strip()
    if not line or line.startswith('#'):
        continue
    fields = line.split(None, 3)
    if len(fields) < 4 or fields[1] not in ('allow', 'refuse', 'inert') or not identifier.match(fields[0]):
        sys.exit(f'{exceptions}:{number}: expected "<name> allow|refuse|inert <cause>|- <reason>"')
    name, verdict, cause = fields[0], fields[1], fields[2]
    allowed.discard(name)
    refused.pop(name, None)
    if verdict == 'allow':
        allowed.add(name)
    elif verdict == 'refuse':
        if cause not in causes:
            sys.exit(f'{exceptions}:{number}: unknown cause "{cause}"')
        refused[name] = causes[cause]
    reviewed += 1

# A function's name standing as a value is Maxima's function too (handed to
# map, sort, sublist ...), unless Maxima gives the symbol a value of its own
# or reads the word as syntax: those are a user's variables in a private form.
syntax = {'and', 'or', 'not', 'if', 'then', 'else', 'elseif', 'do', 'for', 'from', 'in', 'next', 'step',
          'thru', 'unless', 'while'}
valued = set(line.strip() for line in open(f'{work}/values.txt')) | syntax

def key(name):
    return name.encode()

with open(out_path, 'w') as out:
    out.write(f'// Generated by scripts/maxima-names.sh from {version} and the categories of\n')
    out.write('// its manual, with the reviewed exceptions of scripts/maxima-name-exceptions.txt;\n')
    out.write('// do not edit. Sorted bytewise for a binary search.\n')
    out.write('#include "calculation/maxima/MaximaAllowList.h"\n\nnamespace MaximaAllowList {\n\n')
    out.write('// The functions of mathematics a document may call.\n')
    out.write('const char* const kMathFunctions[] = {\n')
    for name in sorted(allowed, key=key):
        out.write(f'    "{name}",\n')
    out.write(f'}};\n\nconst int kMathFunctionCount = {len(allowed)};\n\n')
    out.write('// Those of them whose names Maxima also gives a value or reads as syntax.\n')
    out.write('const char* const kValuedMathFunctions[] = {\n')
    for name in sorted(allowed & valued, key=key):
        out.write(f'    "{name}",\n')
    out.write(f'}};\n\nconst int kValuedMathFunctionCount = {len(allowed & valued)};\n\n')
    special = set(line.strip() for line in open(f'{work}/special.txt'))
    out.write('// Those of them Maxima calls with their arguments unevaluated, to evaluate them itself.\n')
    out.write('const char* const kSpecialMathForms[] = {\n')
    for name in sorted(allowed & special, key=key):
        out.write(f'    "{name}",\n')
    out.write(f'}};\n\nconst int kSpecialMathFormCount = {len(allowed & special)};\n\n')
    out.write('// The functions never called from a document, with the cause the user is told.\n')
    out.write('const RefusedFunction kRefusedFunctions[] = {\n')
    for name in sorted(refused, key=key):
        out.write(f'    {{"{name}", Cause::{refused[name]}}},\n')
    out.write(f'}};\n\nconst int kRefusedFunctionCount = {len(refused)};\n\n'
              f'}} // namespace MaximaAllowList\n')
print(f'{len(allowed)} functions allowed, {len(refused)} refused ({reviewed} reviewed exceptions) '
      f'written to {out_path}')

# The allowed functions the started Maxima cannot call, and the share
# packages that may define each: the package its manual category names, then
# the files of Maxima's share folder that hold a definition of it (their own
# name, and the folder they are in, which is often the package's entry). A
# name the started Maxima already gives anything (psi, the polygamma
# function, which ctensor redefines) is Maxima's own and loads nothing.
import glob, os, re
known = set(line.strip() for line in open(f'{work}/symbols.txt'))
simplifying = set(line.strip() for line in open(f'{work}/simplifying.txt'))
share = os.environ.get('MAXIMA_SHARE') or sorted(glob.glob('/usr/share/maxima/*/share'))[-1]
sources = {}
for path in glob.glob(os.path.join(share, '**', '*'), recursive=True):
    if path.endswith(('.mac', '.lisp', '.mc')) and not os.path.basename(path).startswith('rtest'):
        try:
            sources[path] = open(path, encoding='utf-8', errors='replace').read()
        except OSError:
            pass
wanted = sorted(allowed - callable - known - simplifying)
manualPackages = dict(line.rstrip('\n').split('\t') for line in open(f'{work}/manual-packages.tsv'))
with open(f'{work}/package-candidates.tsv', 'w') as out:
    for name in wanted:
        packages = []
        if manualPackages.get(name):
            packages.append(manualPackages[name])
        for kind in sorted(categories.get(name, ())):
            if kind.startswith('Package ') and identifier.match(kind[len('Package '):]):
                if kind[len('Package '):] not in packages:
                    packages.append(kind[len('Package '):])
        escaped = re.escape(name)
        definition = re.compile(r'(^|\n)\s*' + escaped + r'\s*\([^;$]*?\)\s*::?=|'
                                r'\(\s*(defun|defmfun|defmspec|defmacro|def-simplifier|defun-checked)'
                                r'\s+\|?\$?' + escaped + r'\|?[\s(]|'
                                r'tellsimp(after)?\(\s*' + escaped + r'\s*\(|'
                                r'\((setf\s+\(get|defprop|putprop)\s+\'?\$' + escaped + r'\s',
                                re.IGNORECASE)
        # A file named after the function first, then the shallowest files,
        # the contributed ones last.
        def order(path):
            stem = os.path.splitext(os.path.basename(path))[0]
            return (stem != name, '/contrib/' in path, path.count('/'), path)
        for path, text in sorted(sources.items(), key=lambda item: order(item[0])):
            if definition.search(text):
                stem = os.path.splitext(os.path.basename(path))[0]
                folder = os.path.basename(os.path.dirname(path))
                for candidate in (folder, stem):
                    if identifier.match(candidate) and candidate not in packages:
                        packages.append(candidate)
        for package in packages:
            out.write(f'{package}\t{name}\n')
        if not packages:
            print(f'no package found for the allowed function {name}', file=sys.stderr)
PY

# Each package loaded alone in a fresh Maxima: which of its candidates it
# defines. A function several packages define goes with the first candidate
# that defines it (the manual's package before the files found).
: >"$work/packages.tsv"
for package in $(cut -f1 "$work/package-candidates.tsv" | LC_ALL=C sort -u); do
  awk -F'\t' -v p="$package" '$1 == p { print $2 }' "$work/package-candidates.tsv" >"$work/wanted.txt"
  {
    echo "errcatch(load($package))\$"
    printf ':lisp (with-open-file (out "%s" :direction :output :if-exists :supersede)' "$work/defined.txt"
    printf ' (dolist (name (quote ('
    sed 's/.*/"&"/' "$work/wanted.txt" | tr '\n' ' '
    # The form on one line, as Maxima reads it.
    printf '%s' \
      '))) (let ((s (find-symbol (concatenate (quote string) "$" (maxima::maybe-invert-string-case name))' \
      ' :maxima)))' \
      ' (when (and s (or (fboundp s) (get s (quote maxima::mfexpr*)) (get s (quote maxima::mfexpr*s))' \
      ' (get s (quote maxima::autoload)) (maxima::mget s (quote maxima::mexpr))' \
      ' (maxima::mget s (quote maxima::mmacro)) (get s (quote maxima::operators))' \
      ' (get s (quote maxima::alias)) (get s (quote maxima::verb))))' \
      ' (write-line name out)))))'
    echo
  } >"$work/package.mac"
  rm -f "$work/defined.txt"
  timeout 600 "$maxima" --very-quiet --batch="$work/package.mac" >"$work/package-log.txt" 2>&1 || true
  if [ -s "$work/defined.txt" ]; then
    while read -r name; do
      rank="$(awk -F'\t' -v p="$package" -v n="$name" '$1 == p && $2 == n { print NR; exit }' \
        "$work/package-candidates.tsv")"
      printf '%s\t%s\t%s\n' "$package" "$name" "$rank" >>"$work/packages.tsv"
    done <"$work/defined.txt"
  else
    echo "package $package defined none of its functions" >&2
  fi
done
packageCount="$(wc -l <"$work/packages.tsv")"
{
  echo "// Generated by scripts/maxima-names.sh from $version: the allowed functions a"
  echo "// share package defines, and the package that defines them; do not edit."
  echo "// Sorted bytewise by function for a binary search."
  echo "#include \"calculation/maxima/MaximaAllowList.h\""
  echo
  echo "namespace MaximaAllowList {"
  echo
  echo "const PackageFunction kPackageFunctions[] = {"
  sort -t"$(printf '\t')" -k3,3n "$work/packages.tsv" | awk -F'\t' '!seen[$2]++ { print $2 "\t" $1 }' |
    LC_ALL=C sort -t"$(printf '\t')" -k1,1 | awk -F'\t' '{ printf "    {\"%s\", \"%s\"},\n", $1, $2 }'
  echo "};"
  echo
  echo "const int kPackageFunctionCount = $(awk -F'\t' '{ print $2 }' "$work/packages.tsv" |
    LC_ALL=C sort -u | wc -l);"
  echo
  echo "} // namespace MaximaAllowList"
} >"$packageOut"
echo "$packageCount package functions written to $packageOut"
