#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# Writes the third-party notices of the Windows build, with CRLF line ends:
#   notices.py QT_PREFIX OUTPUT --shipped FILE... [--linked FILE PROGRAM] --programs EXE...
#              --static-runtime EXE... --qt-version V --contact TEXT
# From QT_PREFIX/share/kov-notices (kept by tools/build-qt-windows): Qt's own attribution
# files, whose entries are taken when a file they cover is one that a shipped Qt file (a DLL
# or plugin, or a static library linked into a program) is made from, and the Debian version
# and configure options from QT_PREFIX/.complete. Then the mingw-w64 runtime, linked into
# every program, and the compiler's runtime libraries, from Debian's copyright files.
import argparse
import json
import os
import sys
import textwrap

MINGW_COPYRIGHT = '/usr/share/doc/mingw-w64-common/copyright'
GCC_COPYRIGHT = '/usr/share/doc/gcc-mingw-w64-base/copyright'


def fail(text):
    print(f'notices.py: {text}', file=sys.stderr)
    sys.exit(1)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def package_version(name):
    status = '/var/lib/dpkg/status'
    block = None
    for paragraph in read(status).split('\n\n'):
        if f'\nPackage: {name}\n' in '\n' + paragraph + '\n':
            block = paragraph
    if block is None:
        fail(f'{name} is not installed')
    for line in block.splitlines():
        if line.startswith('Version: '):
            return line[len('Version: '):]
    fail(f'{name} has no version')


def attributions(notices, read_files):
    """The attribution entries that cover a file read into a shipped target, with their licences."""
    source = os.path.join(notices, 'source')
    found = []
    for root, _, files in os.walk(source):
        if 'qt_attribution.json' not in files:
            continue
        where = os.path.relpath(root, source)
        data = json.loads(read(os.path.join(root, 'qt_attribution.json')), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            covered = []
            for key in ('Path', 'Files'):
                value = entry.get(key, '')
                names = value.split() if isinstance(value, str) else value
                covered += [os.path.normpath(os.path.join(where, n)) for n in names]
            # Nothing named: the entry speaks for its folder.
            if not covered:
                covered = [where]
            if not any(f == c or f.startswith(c + '/') for c in covered for f in read_files):
                continue
            licence_files = entry.get('LicenseFile') or entry.get('LicenseFiles') or []
            if isinstance(licence_files, str):
                licence_files = [licence_files]
            texts = []
            for name in licence_files:
                path = os.path.normpath(os.path.join(root, name))
                if not os.path.isfile(path):
                    fail(f'{where}: the licence file {name} was not kept')
                texts.append(read(path).strip())
            found.append((entry, texts))
    return sorted(found, key=lambda e: e[0].get('Name', e[0].get('Id', '')).lower())


def spoken_list(names):
    return names[0] if len(names) == 1 else ', '.join(names[:-1]) + ' y ' + names[-1]


def section(text, start, end):
    begin = text.find(start)
    if begin < 0:
        fail(f'"{start}" not found')
    stop = text.find(end, begin)
    return text[begin:stop if stop >= 0 else len(text)].strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('qt_prefix')
    parser.add_argument('output')
    parser.add_argument('--shipped', nargs='+', required=True,
                        help='the Qt DLLs and plugins installed, as files of QT_PREFIX')
    parser.add_argument('--linked', nargs=2, action='append', default=[],
                        metavar=('LIBRARY', 'PROGRAM'),
                        help='a static Qt library of QT_PREFIX linked into one of the programs')
    parser.add_argument('--programs', nargs='+', required=True)
    parser.add_argument('--static-runtime', nargs='+', required=True,
                        help='the programs that carry the compiler runtime in themselves')
    parser.add_argument('--qt-version', required=True)
    parser.add_argument('--contact', required=True)
    args = parser.parse_args()
    if not args.contact.strip():
        fail('no contact for the source offer')

    notices = os.path.join(args.qt_prefix, 'share', 'kov-notices')
    complete = read(os.path.join(args.qt_prefix, '.complete')).split('\n')
    debian_version, options = complete[0], [o for o in complete[1:] if o]
    def in_prefix(path):
        rel = os.path.relpath(os.path.abspath(path), os.path.abspath(args.qt_prefix))
        if rel.startswith('..'):
            fail(f'{path} is not a file of the Qt in {args.qt_prefix}')
        return rel.replace(os.sep, '/')
    wanted = {in_prefix(path) for path in args.shipped}
    wanted |= {in_prefix(library) for library, _ in args.linked}
    read_files = set()
    built = set()
    for line in read(os.path.join(notices, 'built-from.tsv')).splitlines():
        output, path = line.split('\t')
        built.add(output)
        if output in wanted:
            read_files.add(path)
    missing = sorted(wanted - built)
    if missing:
        fail('not built by the Qt build: ' + ' '.join(missing))
    entries = attributions(notices, read_files)

    # The DLLs as they stand in the installed folder: bin's beside the programs, the plugins
    # in their own folders.
    def installed_name(path):
        rel = in_prefix(path)
        return rel.split('/', 1)[1].replace('/', '\\') if rel.startswith('plugins/') \
            else os.path.basename(rel)
    shipped_names = [installed_name(path) for path in args.shipped]
    linked = [f'{os.path.basename(library)} dentro de {program}' for library, program in args.linked]

    out = []
    add = out.append
    rule = '=' * 78
    add('KOV: AVISOS DE TERCEROS / THIRD-PARTY NOTICES')
    add(rule)
    add('')
    add('KOV es software libre bajo la licencia MIT (LICENSE.txt). Para Windows se entrega con')
    add('bibliotecas de terceros, cada una bajo su propia licencia, que se reproducen aquí.')
    add('')
    add(rule)
    add(f'1. Qt {args.qt_version}')
    add(rule)
    add('')
    add('Archivos: ' + ', '.join(shipped_names) + '.')
    if linked:
        add('Y, enlazada: ' + ', '.join(linked) + '.')
    add('')
    add('Qt está bajo la GNU Lesser General Public License, versión 3 (LICENSE-LGPL-3.txt, que')
    add('se apoya en LICENSE-GPL-3.txt). Se usa como bibliotecas dinámicas, sin cambios: puede')
    add('sustituirlas por otra compilación de la misma versión de Qt, y KOV la usará.')
    add('')
    add(f'Código fuente: el paquete fuente de Debian qt6-base, versión {debian_version}')
    add(f'(apt-get source qt6-base={debian_version}; también en')
    add(f'https://snapshot.debian.org/package/qt6-base/{debian_version}/),')
    add('compilado para Windows con mingw-w64 (tools/build-qt-windows, en el código de KOV)')
    add('con estas opciones de configure:')
    add('')
    line = ' '
    for option in options:
        if len(line) + len(option) + 1 > 78:
            add(line)
            line = ' '
        line += ' ' + option
    add(line)
    add('')
    out.extend(textwrap.wrap(
        'Oferta de código fuente: durante al menos tres años desde la última vez que se '
        'distribuya esta versión de KOV, quien la haya recibido puede pedir a los '
        f'desarrolladores de KOV ({args.contact}) una copia completa del código fuente '
        'correspondiente de Qt, tal como se compiló, y se le dará en un soporte habitual para '
        'el intercambio de software, por no más del coste de hacerlo.',
        width=78, break_long_words=False, break_on_hyphens=False))
    add('')
    add('Qt contiene código de terceros con licencias propias; según sus archivos de')
    add('atribución (qt_attribution.json), en los archivos entregados están:')
    add('')
    for entry, texts in entries:
        add('-' * 78)
        name = entry.get('Name', entry.get('Id', ''))
        version = entry.get('Version')
        add(name + (f' {version}' if version else ''))
        if entry.get('QtUsage'):
            add(entry['QtUsage'])
        if entry.get('Homepage'):
            add(entry['Homepage'])
        add('Licencia: ' + entry.get('License', '') + (f' ({entry["LicenseId"]})'
                                                      if entry.get('LicenseId') else ''))
        add('')
        if entry.get('Copyright'):
            add(entry['Copyright'].strip())
            add('')
        for text in texts:
            add(text)
            add('')
    add(rule)
    add('2. mingw-w64: el entorno de ejecución de C y winpthreads')
    add(rule)
    add('')
    add(f'mingw-w64 {package_version("mingw-w64-x86-64-dev")} de Debian, enlazado en '
        + spoken_list(args.programs) + ',')
    add('y libwinpthread-1.dll. Del archivo de copyright de Debian:')
    add('')
    add(read(MINGW_COPYRIGHT).strip())
    add('')
    add(rule)
    add('3. Las bibliotecas de ejecución de GCC (libstdc++, libgcc)')
    add(rule)
    add('')
    add(f'GCC {package_version("gcc-mingw-w64-x86-64-posix-runtime")} de Debian:')
    add('libstdc++-6.dll y libgcc_s_seh-1.dll, y las mismas bibliotecas enlazadas en')
    add(spoken_list(args.static_runtime) + '. Están bajo la GNU General Public License, versión 3')
    add('(LICENSE-GPL-3.txt), con esta excepción, que permite entregarlas con programas de')
    add('cualquier licencia:')
    add('')
    add(section(read(GCC_COPYRIGHT), 'GCC RUNTIME LIBRARY EXCEPTION', 'libquadmath/'))
    add('')

    text = '\n'.join(out).replace('\r\n', '\n')
    text = '\r\n'.join(line.rstrip() for line in text.split('\n')) + '\r\n'
    with open(args.output, 'w', encoding='utf-8', newline='') as f:
        f.write(text)


if __name__ == '__main__':
    main()
