#!/usr/bin/env node
// Writes src/data/database.types.ts from the server's declared schema
// (server/schema/*.schema) and its registered procedures, so a renamed column
// or procedure fails the type check instead of a user.
//   node scripts/gen-db-types.mjs           write the file
//   node scripts/gen-db-types.mjs --check   fail when the file is stale
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as prettier from 'prettier';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const schemaDir = join(root, 'server/schema');
const out = resolve(here, '../src/data/database.types.ts');

const TS_TYPES = {
  uuid: 'string',
  text: 'string',
  int: 'number',
  num: 'number',
  bool: 'boolean',
  date: 'string',
  timestamp: 'string',
  json: 'Json',
};

/** Tables of one schema file, in declaration order. */
export function parseSchema(text, file = 'schema') {
  const tables = [];
  let table;
  text.split('\n').forEach((raw, i) => {
    const line = raw.replace(/#.*$/, '').trimEnd();
    if (!line.trim()) return;
    const words = line.trim().split(/\s+/);
    if (!/^\s/.test(line)) {
      if (words[0] !== 'table') throw new Error(`${file}:${i + 1}: expected "table"`);
      const attrs = Object.fromEntries(words.slice(2).map((w) => w.split('=')));
      table = { name: words[1], attrs, columns: [], primary: [], unique: [] };
      tables.push(table);
      return;
    }
    if (!table) throw new Error(`${file}:${i + 1}: column outside a table`);
    const [name, type, ...rest] = words;
    if (name === 'primary') {
      table.primary = line
        .replace(/^.*\(|\).*$/g, '')
        .split(',')
        .map((s) => s.trim());
      return;
    }
    if (name === 'unique' && type && !TS_TYPES[type]) {
      table.unique.push(
        line
          .replace(/^.*\(|\).*$/g, '')
          .split(',')
          .map((s) => s.trim()),
      );
      return;
    }
    if (name === 'check' || name === 'index') return;
    if (!TS_TYPES[type]) throw new Error(`${file}:${i + 1}: unknown type ${type}`);
    const flags = new Set(rest.filter((w) => !w.includes('=')));
    const attrs = Object.fromEntries(rest.filter((w) => w.includes('=')).map((w) => w.split('=')));
    const column = { name, type, flags, attrs };
    table.columns.push(column);
    if (flags.has('es')) {
      table.columns.push({ name: `${name}_es`, type, flags: new Set(), attrs: {} });
    }
  });
  return tables;
}

/** Procedure names and their argument names, from the server's registrations. */
export function parseProcedures(text) {
  const found = [];
  for (const m of text.matchAll(/Register\(\s*"(\w+)",\s*\{\s*\{([^}]*)\}/g)) {
    found.push({ name: m[1], args: [...m[2].matchAll(/"(\w+)"/g)].map((a) => a[1]) });
  }
  return found;
}

const key = (name) => (/^[A-Za-z_$][\w$]*$/.test(name) ? name : JSON.stringify(name));

function rowType(table) {
  return table.columns.map((c) => {
    const required = c.flags.has('notnull') || c.flags.has('pk') || table.primary.includes(c.name);
    return `          ${key(c.name)}: ${TS_TYPES[c.type]}${required ? '' : ' | null'};`;
  });
}

function writeType(table, forInsert) {
  const lines = [];
  for (const c of table.columns) {
    if (c.flags.has('readonly') || c.flags.has('created') || c.flags.has('updated')) continue;
    if (c.attrs.auto) continue;
    if (!forInsert && c.flags.has('fixed')) continue;
    const notNull = c.flags.has('notnull') || c.flags.has('pk') || table.primary.includes(c.name);
    // The server gives new rows their uuid key; a default fills the rest.
    const optional =
      !forInsert || !notNull || 'default' in c.attrs || (c.flags.has('pk') && c.type === 'uuid');
    lines.push(
      `          ${key(c.name)}${optional ? '?' : ''}: ${TS_TYPES[c.type]}${notNull ? '' : ' | null'};`,
    );
  }
  return lines;
}

function relationships(table, visible) {
  const lines = [];
  for (const c of table.columns) {
    if (!c.attrs.ref) continue;
    const [refTable, refColumn] = c.attrs.ref.split('.');
    if (!visible.has(refTable)) continue;
    const oneToOne =
      c.flags.has('pk') ||
      c.flags.has('unique') ||
      (table.primary.length === 1 && table.primary[0] === c.name);
    lines.push(
      '          {',
      `            foreignKeyName: ${JSON.stringify(`${table.name}_${c.name}_fkey`)};`,
      `            columns: [${JSON.stringify(c.name)}];`,
      `            isOneToOne: ${oneToOne};`,
      `            referencedRelation: ${JSON.stringify(refTable)};`,
      `            referencedColumns: [${JSON.stringify(refColumn)}];`,
      '          },',
    );
  }
  return lines;
}

export function generate() {
  const files = readdirSync(schemaDir)
    .filter((f) => f.endsWith('.schema'))
    // accounts.schema declares the format and is loaded first by the server.
    .sort((a, b) => (a === 'accounts.schema' ? -1 : b === 'accounts.schema' ? 1 : a < b ? -1 : 1));
  const tables = files
    .flatMap((f) => parseSchema(readFileSync(join(schemaDir, f), 'utf8'), f))
    .filter((t) => t.attrs.scope !== 'internal');
  const visible = new Set(tables.map((t) => t.name));
  const procedureFiles = [
    'server/core/procedures.cc',
    'server/core/diet_procedures.cc',
    'server/core/menu_procedures.cc',
    'server/core/satisfaction.cc',
    'server/core/followup_procedures.cc',
    'server/core/assistant_service.cc',
    'server/core/patient_procedures.cc',
    'server/core/supplement_procedures.cc',
  ];
  const procedures = procedureFiles
    .flatMap((f) => parseProcedures(readFileSync(join(root, f), 'utf8')))
    .sort((a, b) => (a.name < b.name ? -1 : 1));

  const lines = [
    '// GENERATED by app/scripts/gen-db-types.mjs from server/schema/*.schema and the',
    "// server's registered procedures. Do not edit; run `node scripts/gen-db-types.mjs`.",
    '',
    'export type Json = string | number | boolean | null | { [key: string]: Json | undefined } | Json[];',
    '',
    'export interface Database {',
    '  public: {',
    '    Tables: {',
  ];
  for (const table of tables) {
    lines.push(
      `      ${key(table.name)}: {`,
      '        Row: {',
      ...rowType(table),
      '        };',
      '        Insert: {',
      ...writeType(table, true),
      '        };',
      '        Update: {',
      ...writeType(table, false),
      '        };',
      '        Relationships: [',
      ...relationships(table, visible),
      '        ];',
      '      };',
    );
  }
  lines.push('    };', '    Views: Record<never, never>;', '    Functions: {');
  for (const p of procedures) {
    const args = p.args.length
      ? `{ ${p.args.map((a) => `${key(a)}?: Json`).join('; ')} }`
      : 'Record<string, never>';
    lines.push(`      ${key(p.name)}: { Args: ${args}; Returns: Json };`);
  }
  lines.push(
    '    };',
    '    Enums: Record<never, never>;',
    '    CompositeTypes: Record<never, never>;',
    '  };',
    '}',
    '',
    "export type Tables<T extends keyof Database['public']['Tables']> =",
    "  Database['public']['Tables'][T]['Row'];",
    '',
  );
  return lines.join('\n');
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const options = (await prettier.resolveConfig(out)) ?? {};
  const text = await prettier.format(generate(), { ...options, filepath: out });
  if (process.argv.includes('--check')) {
    let current = '';
    try {
      current = readFileSync(out, 'utf8');
    } catch {
      // Missing counts as stale.
    }
    if (current !== text) {
      console.error(
        'src/data/database.types.ts is stale: run `node scripts/gen-db-types.mjs` in app/',
      );
      process.exit(1);
    }
  } else {
    writeFileSync(out, text);
  }
}
