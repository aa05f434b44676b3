// The data layer against a real zelvana-server (fresh data folder).
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { act, render, waitFor } from '@testing-library/react';
import { memoryStore, signUp, startServer, type RealServer } from './testing/real-server';
import { signIn } from './auth';
import { bulkRead } from './bulk-read';
import { localizeRows, localizedSelect } from './localized';
import { clearFeatureCache, loadFeatures, useFeatures, type Features } from './features';
import {
  CLINIC_KEY,
  postSignInLoad,
  SessionProvider,
  setAnswerCacheDropper,
  setQueuedOperationsCounter,
  useSession,
  type SessionState,
} from './session';
import { requireInClinic, ScopedReadError } from './clinic-scope';
import { installErrorReporting, report, resetReportState } from '../lib/error-report';
import { createBackend } from './client';
import { queryClient } from './query-client';

// Real sign-ups hash passwords on a shared machine: allow time.
vi.setConfig({ testTimeout: 30000, hookTimeout: 60000 });

let server: RealServer;

beforeAll(async () => {
  // Access tokens live 5 seconds (the server's minimum).
  server = await startServer(['--access-ttl', '5']);
});

afterAll(async () => {
  await server?.stop();
});

describe('sign-in', () => {
  it('signs in, and a wrong password or no server gives the message to show', async () => {
    const { email, password } = await signUp(server);
    const client = server.client();
    expect(await signIn(` ${email} `, password, client)).toEqual({ error: null });
    expect((await client.auth.getSession()).data.session?.user.email).toBe(email);

    const wrong = await signIn(email, 'Errada123', server.client());
    expect(wrong.error).toMatch(/^E-mail ou senha incorretos\. Primeiro acesso ao Zelvana 2\.0\?/);

    const nowhere = createBackend(
      { ...server.settings, backendUrl: 'http://127.0.0.1:9' },
      {
        storage: memoryStore(),
        autoRefreshToken: false,
        // Node words a refused connection "fetch failed"; browsers say this.
        network: (input, init) =>
          fetch(input, init).catch(() => {
            throw new TypeError('Failed to fetch');
          }),
      },
    );
    expect((await signIn(email, password, nowhere)).error).toBe(
      'Sem conexão com o servidor. Verifique a internet.',
    );
  });
});

describe('post-sign-in load', () => {
  it('sorts memberships in pt-BR, claims invitations and keeps a stored clinic still a member', async () => {
    const vet = await signUp(server, ['Zeta Vet', 'Ágata Pet', 'beta clínica']);
    const other = await signUp(server, ['Clínica Ômega']);
    const invited = await other.client
      .from('clinic_invites')
      .insert({ clinic_id: other.clinicIds[0], email: vet.email.toUpperCase(), role: 'auxiliar' });
    expect(invited.error).toBeNull();

    const store = memoryStore();
    store.setItem(CLINIC_KEY, vet.clinicIds[0]);
    const loaded = await postSignInLoad(vet.client, vet.userId, store);
    expect(loaded.memberships.map((m) => [m.clinicName, m.role])).toEqual([
      ['Ágata Pet', 'admin'],
      ['beta clínica', 'admin'],
      ['Clínica Ômega', 'auxiliar'],
      ['Zeta Vet', 'admin'],
    ]);
    expect(loaded.fullName).toBe('Ana Souza');
    expect(loaded.clinicId).toBe(vet.clinicIds[0]);
    expect(loaded).toMatchObject({ platformAdmin: false, foodEditor: false });
  });

  it('a stored clinic that is no longer a membership is replaced by the first in order', async () => {
    const vet = await signUp(server, ['Zebu', 'Araras']);
    const store = memoryStore();
    store.setItem(CLINIC_KEY, '00000000-0000-4000-8000-000000000000');
    const loaded = await postSignInLoad(vet.client, vet.userId, store);
    expect(loaded.clinicId).toBe(vet.clinicIds[1]);
    expect(store.getItem(CLINIC_KEY)).toBe(vet.clinicIds[1]);

    const lone = await signUp(server);
    store.setItem(CLINIC_KEY, vet.clinicIds[0]);
    const none = await postSignInLoad(lone.client, lone.userId, store);
    expect(none).toMatchObject({ memberships: [], clinicId: null });
    expect(store.getItem(CLINIC_KEY)).toBeNull();
  });

  it('flags come from platform_admin_status (is_platform_admin when it fails) and am_food_editor', async () => {
    const vet = await signUp(server, ['Flags']);
    server.grant('platform_admin', vet.email);
    server.grant('food_editor', vet.email);
    expect(await postSignInLoad(vet.client, vet.userId, memoryStore())).toMatchObject({
      platformAdmin: true,
      foodEditor: true,
    });

    // The same account through a network that loses platform_admin_status.
    const seen: string[] = [];
    const flaky = await signUp(server, ['Flaky'], {
      network: (input, init) => {
        const url = String(input instanceof Request ? input.url : input);
        seen.push(new URL(url).pathname);
        if (url.includes('/rpc/platform_admin_status')) {
          return Promise.resolve(
            new Response('{"code":"PGRST202","message":"Could not find the function"}', {
              status: 404,
            }),
          );
        }
        return fetch(input, init);
      },
    });
    server.grant('platform_admin', flaky.email);
    const loaded = await postSignInLoad(flaky.client, flaky.userId, memoryStore());
    expect(loaded.platformAdmin).toBe(true);
    expect(seen).toContain('/rest/v1/rpc/is_platform_admin');
  });
});

describe('reads', () => {
  it('bulk read takes every row of 2,050 in pages of 1000 ordered by name and id', async () => {
    const vet = await signUp(server, ['Grande']);
    const clinic = vet.clinicIds[0];
    const rows = Array.from({ length: 2050 }, (_, i) => ({
      clinic_id: clinic,
      full_name: `Tutor ${String(i % 700).padStart(4, '0')}`,
    }));
    expect((await vet.client.from('tutors').insert(rows)).error).toBeNull();
    const query = (from: number, to: number) =>
      vet.client
        .from('tutors')
        .select('id, full_name')
        .eq('clinic_id', clinic)
        .order('full_name')
        .order('id')
        .range(from, to);
    const all = await bulkRead(query);
    expect(all.error).toBeNull();
    expect(all.truncated).toBe(false);
    expect(all.rows).toHaveLength(2050);
    expect(new Set(all.rows.map((r) => r.id)).size).toBe(2050);

    const capped = await bulkRead(query, 2000);
    expect(capped).toMatchObject({ truncated: true, error: null });
    expect(capped.rows).toHaveLength(2000);

    const failing = await bulkRead((from, to) =>
      vet.client.from('tutors').select('id, nope').range(from, to),
    );
    expect(failing.rows).toEqual([]);
    expect(failing.error).toBeTruthy();
  });

  it('a Spanish read asks for the _es twins and shows them unless blank', async () => {
    const vet = await signUp(server, ['Foods']);
    const clinic = vet.clinicIds[0];
    const inserted = await vet.client.from('foods').insert([
      { clinic_id: clinic, name: 'FRANGO, PEITO', name_es: 'POLLO, PECHUGA' },
      { clinic_id: clinic, name: 'ARROZ, COZIDO', name_es: '   ' },
      { clinic_id: clinic, name: 'BATATA', name_es: null },
    ]);
    expect(inserted.error).toBeNull();
    const select = localizedSelect('id, name', ['name'], 'es');
    expect(select).toBe('id, name,name_es');
    const { data, error } = await vet.client
      .from('foods')
      .select(select)
      .eq('clinic_id', clinic)
      .order('name');
    expect(error).toBeNull();
    const rows = localizeRows(data as unknown as { name: string }[], ['name'], 'es');
    expect(rows.map((r) => r.name)).toEqual(['ARROZ, COZIDO', 'BATATA', 'POLLO, PECHUGA']);
    expect(localizedSelect('id, name', ['name'], 'pt')).toBe('id, name');
  });

  it('feature switches are read once per user; a failed read turns nothing on and is retried', async () => {
    clearFeatureCache();
    server.sql(
      "INSERT INTO feature_switches (name, state) VALUES ('assistente', 'on'), ('formulador', 'testing');",
    );
    let calls = 0;
    let fail = true;
    const vet = await signUp(server, [], {
      network: (input, init) => {
        const url = String(input instanceof Request ? input.url : input);
        if (url.includes('/rpc/my_features')) {
          calls++;
          if (fail) return Promise.reject(new TypeError('Failed to fetch'));
        }
        return fetch(input, init);
      },
    });
    expect(await loadFeatures(vet.client, vet.userId)).toEqual({
      reviewer: false,
      on: [],
      testing: [],
    });
    fail = false;
    const [a, b] = await Promise.all([
      loadFeatures(vet.client, vet.userId),
      loadFeatures(vet.client, vet.userId),
    ]);
    expect(a).toEqual({ reviewer: false, on: ['assistente'], testing: ['formulador'] });
    expect(b).toEqual(a);
    await loadFeatures(vet.client, vet.userId);
    expect(calls).toBe(2);
  });

  it('clinic scoping: another clinic\u2019s patient is not found; another patient\u2019s weight does not belong', async () => {
    const vet = await signUp(server, ['Um']);
    const stranger = await signUp(server, ['Outra']);
    const clinic = vet.clinicIds[0];
    const made = await vet.client
      .from('patients')
      .insert([
        { clinic_id: clinic, name: 'Rex', species: 'cao' },
        { clinic_id: clinic, name: 'Mia', species: 'gato' },
      ])
      .select('id');
    const [rex, mia] = made.data!.map((r) => r.id);
    const weight = await vet.client
      .from('patient_weights')
      .insert({ clinic_id: clinic, patient_id: mia, measured_on: '2026-03-05', weight_kg: 4.2 })
      .select('id')
      .single();

    const readPatient = (client: typeof vet.client, clinicId: string) =>
      client
        .from('patients')
        .select('id, clinic_id')
        .eq('id', rex)
        .eq('clinic_id', clinicId)
        .maybeSingle();
    const own = requireInClinic(
      await readPatient(vet.client, clinic),
      { name: 'Paciente' },
      {
        id: rex,
        clinicId: clinic,
      },
    );
    expect(own.id).toBe(rex);
    // Row security hides another clinic's patient: no row.
    const hidden = await readPatient(stranger.client, clinic);
    expect(() =>
      requireInClinic(hidden, { name: 'Paciente' }, { id: rex, clinicId: stranger.clinicIds[0] }),
    ).toThrow(new ScopedReadError('Paciente não encontrado nesta clínica.'));

    const w = await vet.client
      .from('patient_weights')
      .select('id, clinic_id, patient_id')
      .eq('id', weight.data!.id)
      .eq('clinic_id', clinic)
      .maybeSingle();
    expect(() =>
      requireInClinic(
        w,
        { name: 'Pesagem', feminine: true },
        { id: weight.data!.id, clinicId: clinic, patientId: rex },
      ),
    ).toThrow('Esta pesagem não pertence a este paciente.');

    const refused = await vet.client
      .from('patient_weights')
      .insert({ clinic_id: clinic, patient_id: mia, measured_on: '2026-03-05', weight_kg: 0 });
    expect(() =>
      requireInClinic(refused as never, { name: 'Pesagem' }, { id: 'x', clinicId: clinic }),
    ).toThrow('O peso precisa ser maior que zero.');
  });
});

describe('through the pipeline', () => {
  it('two requests with a token the server finds expired cause one renewal and both succeed', async () => {
    const vet = await signUp(server, ['Expira']);
    const refreshes: string[] = [];
    const storage = memoryStore();
    // Both requests are "at the same time": the renewal is held until both 401s are in.
    let expired = 0;
    let bothExpired!: () => void;
    const both = new Promise<void>((ok) => (bothExpired = ok));
    const client = server.client({
      storage,
      network: async (input, init) => {
        const url = String(input instanceof Request ? input.url : input);
        if (url.includes('grant_type=refresh_token')) {
          refreshes.push(url);
          await Promise.race([both, new Promise((ok) => setTimeout(ok, 5000))]);
        }
        const response = await fetch(input, init);
        if (response.status === 401 && ++expired === 2) bothExpired();
        return response;
      },
    });
    expect(
      (await client.auth.signInWithPassword({ email: vet.email, password: vet.password })).error,
    ).toBeNull();
    await new Promise((ok) => setTimeout(ok, 5200));
    // A computer whose clock runs behind still believes the token is valid,
    // so the client sends it and only the server says it expired.
    const stored = JSON.parse(storage.getItem('zelvana-sessao')!);
    stored.expires_at = Math.floor(Date.now() / 1000) + 3600;
    storage.setItem('zelvana-sessao', JSON.stringify(stored));
    const [a, b] = await Promise.all([
      client.from('clinics').select('id, name'),
      client.rpc('my_features'),
    ]);
    expect(a.error).toBeNull();
    expect(a.data?.map((c) => c.name)).toEqual(['Expira']);
    expect(b.error).toBeNull();
    expect(refreshes).toHaveLength(1);
    expect(expired).toBe(2);
  });

  it('report_client_error leaves one scrubbed row on the server', async () => {
    const vet = await signUp(server, ['Relatos']);
    resetReportState();
    const sent: Promise<unknown>[] = [];
    const uninstall = installErrorReporting((r) => {
      const p = Promise.resolve(vet.client.rpc('report_client_error', { p: r as never }));
      sent.push(p);
      return p;
    });
    localStorage.setItem(CLINIC_KEY, vet.clinicIds[0]);
    const marker = `marker-${Date.now()}`;
    report('tela', new Error(`${marker} Key (email)=(rex@dono.com) "x"`), {
      componentStack: 'at Page',
    });
    report('tela', new Error(`${marker} Key (email)=(rex@dono.com) "x"`), {
      componentStack: 'at Page',
    });
    await Promise.all(sent);
    uninstall();
    localStorage.clear();
    const rows = server
      .sql(
        `SELECT kind, message, clinic_id, user_id, app_version FROM error_reports WHERE message LIKE '%${marker}%';`,
      )
      .trim()
      .split('\n');
    expect(rows).toEqual([
      `tela|Error: ${marker} Key (email)=(…) "…"|${vet.clinicIds[0]}|${vet.userId}|0.1.95`,
    ]);
  });
});

describe('SessionProvider', () => {
  it('loads the stored sign-in, selects a clinic, and signs out', async () => {
    const vet = await signUp(server, ['Beta', 'Alfa']);
    const storage = memoryStore();
    const client = server.client({ storage });
    await client.auth.signInWithPassword({ email: vet.email, password: vet.password });
    server.sql(
      "INSERT OR REPLACE INTO feature_switches (name, state) VALUES ('plano_tutor', 'on');",
    );
    clearFeatureCache();
    let state!: SessionState;
    let features!: Features;
    function Probe() {
      state = useSession();
      features = useFeatures(client);
      return null;
    }
    localStorage.removeItem(CLINIC_KEY);
    render(
      <SessionProvider client={client}>
        <Probe />
      </SessionProvider>,
    );
    expect(state.loading).toBe(true);
    await waitFor(() => expect(state.loading).toBe(false), { timeout: 5000 });
    expect(state.session?.email).toBe(vet.email);
    expect(state.memberships.map((m) => m.clinicName)).toEqual(['Alfa', 'Beta']);
    expect(state.clinic?.clinicName).toBe('Alfa');
    await waitFor(() => expect(features.has('plano_tutor')).toBe(true));
    expect(features.has('envio_produtos')).toBe(false);
    act(() => state.selectClinic(vet.clinicIds[0]));
    expect(state.clinic?.clinicName).toBe('Beta');
    expect(localStorage.getItem(CLINIC_KEY)).toBe(vet.clinicIds[0]);

    // Operations still queued: the user is asked, and declining keeps the sign-in.
    setQueuedOperationsCounter(async () => 3);
    const dropped: string[] = [];
    setAnswerCacheDropper((id) => void dropped.push(id));
    const decline = vi.fn(async () => false);
    await act(() => state.signOut(decline));
    expect(decline).toHaveBeenCalledWith(
      expect.stringMatching(/^Há 3 alterações feitas sem internet que ainda não foram enviadas\./),
    );
    expect(state.session?.email).toBe(vet.email);
    expect(dropped).toEqual([]);

    queryClient.setQueryData(['patients', vet.clinicIds[0]], [{ name: 'Rex' }]);
    const confirm = vi.fn(async () => true);
    await act(() => state.signOut(confirm));
    expect(confirm).toHaveBeenCalledOnce();
    setQueuedOperationsCounter(async () => 0);
    expect(dropped).toContain(vet.userId);
    await waitFor(() => expect(state.session).toBeNull());
    expect(state.memberships).toEqual([]);
    expect(localStorage.getItem(CLINIC_KEY)).toBeNull();
    expect(storage.getItem('zelvana-sessao')).toBeNull();
    expect(queryClient.getQueryData(['patients', vet.clinicIds[0]])).toBeUndefined();
  });
});
