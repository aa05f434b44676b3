// The clinic page's data: the clinic, its team, its invitations, its logo and
// the user's own signature.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient } from '../../data/client';
import type { Role } from '../../data/session';
import { t } from '../../lib/translate';

export interface ClinicData {
  id: string;
  name: string;
  document: string | null;
  phone: string | null;
  email: string | null;
  logoPath: string | null;
}

export interface Member {
  userId: string;
  role: Role;
  fullName: string | null;
  crmv: string | null;
}

export interface Invite {
  id: string;
  email: string;
  role: Role;
  createdAt: string | null;
}

export interface ClinicPage {
  clinic: ClinicData;
  members: Member[];
  /** Read only for administrators; empty for the others. */
  invites: Invite[];
}

export const clinicKeys = {
  page: (clinicId: string) => ['clinic-page', clinicId] as const,
  /** The administrators' read includes the invitations. */
  pageAs: (clinicId: string, admin: boolean) => ['clinic-page', clinicId, admin] as const,
  logo: (path: string) => ['clinic-logo', path] as const,
  signature: (userId: string) => ['signature', userId] as const,
};

const LOGO_BUCKET = 'fotos';

function oneProfile(embedded: unknown): { full_name?: string | null; crmv?: string | null } {
  const p = Array.isArray(embedded) ? embedded[0] : embedded;
  return (p ?? {}) as { full_name?: string | null; crmv?: string | null };
}

async function getClinicPage(clinicId: string, admin: boolean): Promise<ClinicPage> {
  const db = getClient();
  const [clinic, members, invites] = await Promise.all([
    db
      .from('clinics')
      .select('id, name, document, phone, email, logo_path')
      .eq('id', clinicId)
      .single(),
    db
      .from('clinic_members')
      .select('user_id, role, created_at, profiles(full_name, crmv)')
      .eq('clinic_id', clinicId)
      .order('created_at'),
    admin
      ? db
          .from('clinic_invites')
          .select('id, email, role, created_at, accepted_at')
          .eq('clinic_id', clinicId)
          .is('accepted_at', null)
          .order('created_at', { ascending: false })
      : Promise.resolve({ data: [], error: null }),
  ]);
  if (clinic.error) throw clinic.error;
  if (members.error) throw members.error;
  if (invites.error) throw invites.error;
  return {
    clinic: {
      id: clinic.data.id,
      name: clinic.data.name,
      document: clinic.data.document,
      phone: clinic.data.phone,
      email: clinic.data.email,
      logoPath: clinic.data.logo_path,
    },
    members: (members.data ?? []).map((m) => {
      const p = oneProfile((m as { profiles?: unknown }).profiles);
      return {
        userId: m.user_id,
        role: m.role as Role,
        fullName: p.full_name ?? null,
        crmv: p.crmv ?? null,
      };
    }),
    invites: (invites.data ?? []).map((i) => ({
      id: i.id,
      email: i.email,
      role: i.role as Role,
      createdAt: i.created_at,
    })),
  };
}

export function useClinicPage(clinicId: string, admin: boolean) {
  return useQuery({
    queryKey: clinicKeys.pageAs(clinicId, admin),
    queryFn: () => getClinicPage(clinicId, admin),
  });
}

function useInvalidatePage(clinicId: string) {
  const client = useQueryClient();
  return () => client.invalidateQueries({ queryKey: clinicKeys.page(clinicId) });
}

export interface ClinicFields {
  name: string;
  document: string | null;
  phone: string | null;
  email: string | null;
}

export function useSaveClinic(clinicId: string) {
  const invalidate = useInvalidatePage(clinicId);
  return useMutation({
    mutationFn: async (fields: ClinicFields) => {
      const { error } = await getClient().from('clinics').update(fields).eq('id', clinicId);
      if (error) throw error;
    },
    onSuccess: invalidate,
  });
}

/** A link to the stored logo, valid for an hour. */
export function useLogoLink(path: string | null) {
  return useQuery({
    queryKey: clinicKeys.logo(path ?? ''),
    enabled: path !== null,
    // Renewed well before the link expires.
    staleTime: 30 * 60_000,
    queryFn: async () => {
      const { data, error } = await getClient()
        .storage.from(LOGO_BUCKET)
        .createSignedUrl(path!, 3600);
      if (error) throw error;
      return data.signedUrl;
    },
  });
}

/** Uploads the new logo, points the clinic at it and then deletes the previous file. */
export function useUploadLogo(clinicId: string) {
  const invalidate = useInvalidatePage(clinicId);
  return useMutation({
    mutationFn: async (input: { file: Blob; path: string; previous: string | null }) => {
      const db = getClient();
      const bucket = db.storage.from(LOGO_BUCKET);
      const up = await bucket.upload(input.path, input.file, {
        contentType: input.file.type,
        upsert: false,
      });
      if (up.error) throw up.error;
      const { error } = await db
        .from('clinics')
        .update({ logo_path: input.path })
        .eq('id', clinicId);
      if (error) {
        // The clinic still points at the old file: the new one is an orphan.
        await bucket.remove([input.path]).catch(() => undefined);
        throw error;
      }
      // The clinic no longer uses it; a failure only leaves a file behind.
      if (input.previous && input.previous !== input.path) {
        await bucket.remove([input.previous]).catch(() => undefined);
      }
    },
    onSuccess: invalidate,
  });
}

export function useRemoveLogo(clinicId: string) {
  const invalidate = useInvalidatePage(clinicId);
  return useMutation({
    mutationFn: async (path: string) => {
      const db = getClient();
      const { error } = await db.from('clinics').update({ logo_path: null }).eq('id', clinicId);
      if (error) throw error;
      await db.storage
        .from(LOGO_BUCKET)
        .remove([path])
        .catch(() => undefined);
    },
    onSuccess: invalidate,
  });
}

export function useSetRole(clinicId: string) {
  const invalidate = useInvalidatePage(clinicId);
  return useMutation({
    mutationFn: async (input: { userId: string; role: Role }) => {
      const { data, error } = await getClient()
        .from('clinic_members')
        .update({ role: input.role })
        .eq('clinic_id', clinicId)
        .eq('user_id', input.userId)
        .select('user_id');
      if (error) throw error;
      if (!data || data.length === 0) throw new Error(t('Membro não encontrado nesta clínica.'));
    },
    // The choice on screen goes back to the stored role on failure too.
    onSettled: invalidate,
  });
}

export function useRemoveMember(clinicId: string) {
  const invalidate = useInvalidatePage(clinicId);
  return useMutation({
    mutationFn: async (userId: string) => {
      const { error } = await getClient()
        .from('clinic_members')
        .delete()
        .eq('clinic_id', clinicId)
        .eq('user_id', userId);
      if (error) throw error;
    },
    onSuccess: invalidate,
  });
}

/** Code of a unique-key violation: the address was already invited to this clinic. */
export const DUPLICATE = '23505';

export function useInvite(clinicId: string) {
  const invalidate = useInvalidatePage(clinicId);
  return useMutation({
    mutationFn: async (input: { email: string; role: Role }) => {
      // invited_by is filled by the server with the caller.
      const { error } = await getClient()
        .from('clinic_invites')
        .insert({ clinic_id: clinicId, email: input.email, role: input.role });
      if (error) throw error;
    },
    onSuccess: invalidate,
  });
}

export function useCancelInvite(clinicId: string) {
  const invalidate = useInvalidatePage(clinicId);
  return useMutation({
    mutationFn: async (id: string) => {
      const { error } = await getClient()
        .from('clinic_invites')
        .delete()
        .eq('clinic_id', clinicId)
        .eq('id', id);
      if (error) throw error;
    },
    onSuccess: invalidate,
  });
}

/** The user's signature as a PNG data URL, or null. */
export function useSignature(userId: string) {
  return useQuery({
    queryKey: clinicKeys.signature(userId),
    queryFn: async () => {
      const { data, error } = await getClient()
        .from('vet_signatures')
        .select('png')
        .eq('user_id', userId)
        .maybeSingle();
      if (error) throw error;
      return data?.png ?? null;
    },
  });
}

export function useSaveSignature(userId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (png: string) => {
      // updated_at is stamped by the server on every write, with its own clock.
      const { error } = await getClient()
        .from('vet_signatures')
        .upsert({ user_id: userId, png }, { onConflict: 'user_id' });
      if (error) throw error;
    },
    onSuccess: () => client.invalidateQueries({ queryKey: clinicKeys.signature(userId) }),
  });
}

export function useRemoveSignature(userId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async () => {
      const { error } = await getClient().from('vet_signatures').delete().eq('user_id', userId);
      if (error) throw error;
    },
    onSuccess: () => client.invalidateQueries({ queryKey: clinicKeys.signature(userId) }),
  });
}

/** Deletes the signed-in account; the server checks the confirmation word again. */
export async function deleteMyAccount(confirm: string): Promise<void> {
  const { error } = await getClient().rpc('delete_my_account', { p_confirm: confirm });
  if (error) throw error;
}
