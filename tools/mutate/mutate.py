#!/usr/bin/env python3
"""Mutates design and list files and prints each through solbit-print, with a time
limit, to find inputs that hang, crash or take too much memory.

  python3 tools/mutate/mutate.py BUILD_DIR OUT_DIR [--runs N] [--seconds S] [--seed X]

Seeds: the committed fuzz seeds of the design file and every list kind
(tests/fuzz/corpus). Each run takes one seed, flips, copies, deletes or inserts a few
bytes (or writes an extreme number over a 4- or 8-byte field), prints the design (or
the sample design over the mutated list) to a PNG, and keeps inputs that time out,
die of a signal or exceed the memory limit in OUT_DIR with a line in OUT_DIR/log.txt.
"""
import argparse
import os
import random
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, 'tests', 'fuzz', 'corpus')
# Kinds, the file name a mutated input gets and how it is printed.
KINDS = {
    'design': ('design.ald', None),
    'text': ('list.csv', 'text'),
    'dbase': ('list.dbf', 'split'),
    'paradox': ('list.db', None),
    'html': ('list.html', None),
    'excel': ('list.xls', None),
    'jet': ('list.mdb', None),
    'ownlist': ('list.adb', None),
}
EXTREMES = [0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]
FLOATS = [65536.0, 1e9, -1e9, 1e30, float('inf'), float('nan'), -0.0, 3.4e38]


def mutate(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        if not data:
            data += bytes([rng.randrange(256)])
        op = rng.randrange(6)
        at = rng.randrange(len(data))
        if op == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif op == 1:
            data[at] = rng.randrange(256)
        elif op == 2 and at + 4 <= len(data):
            data[at:at + 4] = struct.pack('<I', rng.choice(EXTREMES))
        elif op == 3 and at + 4 <= len(data):
            fmt = rng.choice(['<f', '>f'])
            data[at:at + 4] = struct.pack(fmt, rng.choice(FLOATS))
        elif op == 4 and at + 8 <= len(data):
            data[at:at + 8] = struct.pack(rng.choice(['<d', '>d']), rng.choice(FLOATS))
        else:
            piece = data[at:at + rng.randint(1, 64)]
            where = rng.randrange(len(data) + 1)
            data[where:where] = piece * rng.randint(1, 50)
    return bytes(data)


def limit_memory():
    os.nice(19)
    gigabytes = 4 << 30
    resource.setrlimit(resource.RLIMIT_AS, (gigabytes, gigabytes))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('out')
    parser.add_argument('--runs', type=int, default=1000)
    parser.add_argument('--seconds', type=float, default=20)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--kinds', default=','.join(KINDS))
    args = parser.parse_args()
    tool = os.path.join(args.build, 'solbit-print')
    sample = os.path.join(args.build, 'Data', 'sample-labels.ald')
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    seeds = []
    for kind in args.kinds.split(','):
        folder = os.path.join(CORPUS, kind)
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), 'rb') as f:
                seeds.append((kind, name, f.read()))
    counts = {'ok': 0, 'refused': 0, 'timeout': 0, 'signal': 0}
    slowest = (0.0, '')
    log = open(os.path.join(args.out, 'log.txt'), 'a')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', LANG='C.UTF-8', LC_ALL='C.UTF-8')
    work = tempfile.mkdtemp(prefix='solbit-mutate-')
    env['XDG_CONFIG_HOME'] = os.path.join(work, 'config')
    started = time.time()
    for run in range(args.runs):
        kind, name, data = rng.choice(seeds)
        file_name, how = KINDS[kind]
        data = mutate(data, rng)
        case = os.path.join(work, 'case')
        shutil.rmtree(case, ignore_errors=True)
        os.makedirs(case)
        path = os.path.join(case, file_name)
        if how == 'text':
            data = data[1:]
        if how == 'split' and len(data) >= 4:
            n = min(struct.unpack('<I', data[:4])[0], len(data) - 4)
            with open(os.path.join(case, 'list.dbt'), 'wb') as f:
                f.write(data[4 + n:])
            data = data[4:4 + n]
        with open(path, 'wb') as f:
            f.write(data)
        out = os.path.join(case, 'out.png')
        if kind == 'design':
            command = [tool, path, '-o', out, '--page', '1', '--dpi', '50']
        else:
            command = [tool, sample, '-o', out, '--page', '1', '--dpi', '50', '--list', path, '--yes']
        t0 = time.time()
        try:
            p = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               timeout=args.seconds, preexec_fn=limit_memory)
            outcome = 'signal' if p.returncode < 0 else ('ok' if p.returncode == 0 else 'refused')
            detail = p.stderr.decode('utf-8', 'replace')[-300:]
        except subprocess.TimeoutExpired:
            outcome, detail = 'timeout', ''
        took = time.time() - t0
        counts[outcome] += 1
        if took > slowest[0]:
            slowest = (took, '%s/%s' % (kind, name))
        if outcome in ('timeout', 'signal') or 'bad_alloc' in detail:
            keep = os.path.join(args.out, '%s-%05d-%s' % (outcome, run, file_name))
            shutil.copy(path, keep)
            if how == 'split':
                shutil.copy(os.path.join(case, 'list.dbt'), keep + '.dbt')
            log.write('%s %s from %s/%s (%.1f s) %s\n' % (outcome, keep, kind, name, took, detail.strip()[-200:]))
            log.flush()
    shutil.rmtree(work, ignore_errors=True)
    summary = 'runs %d in %.0f s: %s; slowest %.1f s (%s)' % (
        args.runs, time.time() - started, ', '.join('%s %d' % kv for kv in counts.items()), slowest[0], slowest[1])
    log.write(summary + '\n')
    print(summary)


if __name__ == '__main__':
    sys.exit(main())
