// What every print page shows around its document: the clinic's header and
// the signed-in veterinarian's name, CRMV and signature.
import { useQuery } from '@tanstack/react-query';
import { getClient } from '../../data/client';

export interface PrintClinic {
  name: string;
  phone: string | null;
  email: string | null;
  /** A signed link to the logo, or null without one (or when it did not load). */
  logoUrl: string | null;
}

export interface PrintSigner {
  fullName: string | null;
  crmv: string | null;
  /** PNG data URL of the stored signature, or null. */
  signature: string | null;
}

export const printKeys = {
  clinic: (clinicId: string) => ['print-clinic', clinicId] as const,
  signer: (userId: string) => ['print-signer', userId] as const,
};

const LOGO_BUCKET = 'fotos';

export function usePrintClinic(clinicId: string) {
  return useQuery({
    queryKey: printKeys.clinic(clinicId),
    staleTime: 30 * 60_000,
    queryFn: async (): Promise<PrintClinic> => {
      const db = getClient();
      const { data, error } = await db
        .from('clinics')
        .select('name, phone, email, logo_path')
        .eq('id', clinicId)
        .single();
      if (error) throw error;
      let logoUrl: string | null = null;
      if (data.logo_path) {
        const link = await db.storage.from(LOGO_BUCKET).createSignedUrl(data.logo_path, 3600);
        // A missing logo leaves the header with the name only.
        logoUrl = link.error ? null : link.data.signedUrl;
      }
      return { name: data.name, phone: data.phone, email: data.email, logoUrl };
    },
  });
}

export function usePrintSigner(userId: string) {
  return useQuery({
    queryKey: printKeys.signer(userId),
    queryFn: async (): Promise<PrintSigner> => {
      const db = getClient();
      const [profile, signature] = await Promise.all([
        db.from('profiles').select('full_name, crmv').eq('user_id', userId).maybeSingle(),
        db.from('vet_signatures').select('png').eq('user_id', userId).maybeSingle(),
      ]);
      if (profile.error) throw profile.error;
      if (signature.error) throw signature.error;
      return {
        fullName: profile.data?.full_name ?? null,
        crmv: profile.data?.crmv ?? null,
        signature: signature.data?.png ?? null,
      };
    },
  });
}
