#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kov developers
# SPDX-License-Identifier: MIT
#
# Writes the WiX source of the MSI for managed deployment, for wixl, from the staged folder:
#   msi.py STAGE VERSION OUTPUT.wxs
# Per machine, into Program Files\KOV, with the Start-menu entries, for Windows 10 and 11.
# Every version shares one UpgradeCode, so a newer one replaces an older one in place, and so
# does a rebuild of the same version: each build has a ProductCode of its own, and the same
# version counts as one to replace, so there is never more than one KOV installed. The
# sample prompts are not put in C:\KOV: the program then shows the copies in its own folder,
# and an MSI leaves nothing outside the folders it owns.
import hashlib
import os
import sys
from xml.sax.saxutils import quoteattr

UPGRADE_CODE = '7B0D5C8E-4F8A-4C35-9E61-2A0C6D3B9F14'


def ident(prefix, relative):
    # Identifiers must be short and stable from build to build: a hash of the path.
    return prefix + hashlib.sha1(relative.encode('utf-8')).hexdigest()[:16].upper()


def guid(relative, version_scope=''):
    h = hashlib.sha1(('kov-msi:' + version_scope + relative).encode('utf-8')).hexdigest().upper()
    return f'{h[:8]}-{h[8:12]}-5{h[13:16]}-A{h[17:20]}-{h[20:32]}'


def main():
    stage, version, output = sys.argv[1:]
    # wixl takes no absolute file names: they are given from the source's folder, where
    # build-msi runs it.
    base = os.path.dirname(os.path.abspath(output))
    def source(path):
        return os.path.relpath(os.path.abspath(path), base)
    lines = []
    add = lines.append
    components = []

    def walk(folder, relative, depth):
        pad = '  ' * depth
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            rel = f'{relative}/{name}' if relative else name
            if os.path.isdir(path):
                add(f'{pad}<Directory Id="{ident("D", rel)}" Name={quoteattr(name)}>')
                walk(path, rel, depth + 1)
                add(f'{pad}</Directory>')
            else:
                component = ident('C', rel)
                components.append(component)
                add(f'{pad}<Component Id="{component}" Guid="{guid(rel)}" Win64="yes">')
                add(f'{pad}  <File Id="{ident("F", rel)}" Name={quoteattr(name)} '
                    f'Source={quoteattr(source(path))} KeyPath="yes"/>')
                add(f'{pad}</Component>')

    add('<?xml version="1.0" encoding="utf-8"?>')
    add('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    add(f'<Product Id="*" Name="KOV" Language="3082" Codepage="1252" Version="{version}"')
    add(f'         Manufacturer="The kov developers" UpgradeCode="{UPGRADE_CODE}">')
    add('  <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"')
    add('           Description="KOV: fuerza de compresión del disco L5/S1"')
    add('           Manufacturer="The kov developers" Languages="3082" SummaryCodepage="1252"/>')
    # build-msi widens the upgrade to the same version, which wixl does not do.
    add('  <MajorUpgrade DowngradeErrorMessage="Ya está instalada una versión más nueva de KOV."/>')
    add('  <Media Id="1" Cabinet="kov.cab" EmbedCab="yes"/>')
    # Windows 10 and 11 have this value; older versions have not (VersionNT stops at 603).
    add('  <Property Id="WINDOWSMAJOR">')
    add('    <RegistrySearch Id="WindowsMajor" Root="HKLM" Type="raw" Win64="yes"')
    add('        Key="SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion" Name="CurrentMajorVersionNumber"/>')
    add('  </Property>')
    add('  <Property Id="ARPNOMODIFY" Value="1"/>')
    add('  <Property Id="ARPNOREPAIR" Value="1"/>')
    add('  <Property Id="ARPPRODUCTICON" Value="KovIcon"/>')
    add(f'  <Icon Id="KovIcon" SourceFile={quoteattr(source(os.path.join(stage, "kov.exe")))}/>')
    add('  <Directory Id="TARGETDIR" Name="SourceDir">')
    add('    <Directory Id="ProgramFiles64Folder">')
    add('      <Directory Id="INSTALLDIR" Name="KOV">')
    walk(stage, '', 4)
    add('      </Directory>')
    add('    </Directory>')
    add('    <Directory Id="ProgramMenuFolder">')
    add('      <Directory Id="KovMenu" Name="KOV">')
    add(f'        <Component Id="StartMenu" Guid="{guid("start-menu")}" Win64="yes">')
    add('          <Shortcut Id="KovShortcut" Name="KOV" Target="[INSTALLDIR]kov.exe"'
        ' WorkingDirectory="INSTALLDIR"/>')
    add('          <Shortcut Id="ManualShortcut" Name="Manual de kovcalc"'
        ' Target="[INSTALLDIR]kovcalc.html"/>')
    add('          <RemoveFolder Id="KovMenu" On="uninstall"/>')
    add('          <RegistryValue Root="HKLM" Key="Software\\KOV\\MSI" Name="StartMenu"'
        ' Type="integer" Value="1" KeyPath="yes"/>')
    add('        </Component>')
    add('      </Directory>')
    add('    </Directory>')
    add('  </Directory>')
    add('  <Feature Id="KOV" Title="KOV" Level="1">')
    for component in components + ['StartMenu']:
        add(f'    <ComponentRef Id="{component}"/>')
    add('  </Feature>')
    add('</Product>')
    add('</Wix>')
    with open(output, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
